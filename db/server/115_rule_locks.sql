/* Lock rows of the rules that read other rows before they write (the tree of an issue without cycles, the next
   error number of an issue, a user's day of at most 24 hours). Such a rule locks a row of this table, which
   nothing else updates: a lock taken on the issue's or the user's own row would make every edit of that row meet
   an update conflict while the rule's transaction is open. */

SET AUTODDL ON;

/* CH_TARGET_TYPE 'ISS': an issue (its element tree and its error numbers); 'USR': a user (the hours booked). */
CREATE TABLE RRULE_LOCK (
    CH_TARGET_TYPE  CHAR(3) NOT NULL,
    N_TARGET_ID     BIGINT NOT NULL,
    CONSTRAINT PK_RRULE_LOCK PRIMARY KEY (CH_TARGET_TYPE, N_TARGET_ID)
);

SET TERM ^ ;

/* Every issue and every user has its rule lock row from the start, made with the issue or the user (and so
   committed with it), so that a rule never has to make one while other callers wait; the row goes with them. */
CREATE TRIGGER RISSUED_AI_RULE_LOCK FOR RISSUED ACTIVE AFTER INSERT POSITION 20 AS
BEGIN
  INSERT INTO RRULE_LOCK (CH_TARGET_TYPE, N_TARGET_ID)
  SELECT 'ISS', NEW.ID FROM RDB$DATABASE
  WHERE NOT EXISTS (SELECT 1 FROM RRULE_LOCK l WHERE l.CH_TARGET_TYPE = 'ISS' AND l.N_TARGET_ID = NEW.ID);
END^

CREATE TRIGGER RISSUED_AD_RULE_LOCK FOR RISSUED ACTIVE AFTER DELETE POSITION 20 AS
BEGIN
  DELETE FROM RRULE_LOCK l WHERE l.CH_TARGET_TYPE = 'ISS' AND l.N_TARGET_ID = OLD.ID;
END^

CREATE TRIGGER RUSERS_AI_RULE_LOCK FOR RUSERS ACTIVE AFTER INSERT POSITION 20 AS
BEGIN
  INSERT INTO RRULE_LOCK (CH_TARGET_TYPE, N_TARGET_ID)
  SELECT 'USR', NEW.ID FROM RDB$DATABASE
  WHERE NOT EXISTS (SELECT 1 FROM RRULE_LOCK l WHERE l.CH_TARGET_TYPE = 'USR' AND l.N_TARGET_ID = NEW.ID);
END^

CREATE TRIGGER RUSERS_AD_RULE_LOCK FOR RUSERS ACTIVE AFTER DELETE POSITION 20 AS
BEGIN
  DELETE FROM RRULE_LOCK l WHERE l.CH_TARGET_TYPE = 'USR' AND l.N_TARGET_ID = OLD.ID;
END^

/* Locks the rule's row of a target until the caller's transaction ends; TAKEN 0 when the row could not be seen (a
   snapshot transaction older than the row). A row made here is made and committed in a transaction of its own, so
   that a second caller never waits for an insert that the first caller's transaction keeps uncommitted (rows are
   made with their issues and users, so this is only for one missing all the same); a lock another transaction
   holds is waited for as the caller's transaction says, or reported as a lock conflict. */
CREATE PROCEDURE RSP11_LOCK_RULE (TARGET_TYPE CHAR(3), TARGET_ID BIGINT) RETURNS (TAKEN SMALLINT) AS
DECLARE VARIABLE found BIGINT;
BEGIN
  SELECT l.N_TARGET_ID FROM RRULE_LOCK l WHERE l.CH_TARGET_TYPE = :TARGET_TYPE AND l.N_TARGET_ID = :TARGET_ID
  WITH LOCK INTO :found;
  IF (found IS NULL) THEN
  BEGIN
    BEGIN
      IN AUTONOMOUS TRANSACTION DO
        INSERT INTO RRULE_LOCK (CH_TARGET_TYPE, N_TARGET_ID) VALUES (:TARGET_TYPE, :TARGET_ID);
      WHEN GDSCODE unique_key_violation, GDSCODE lock_conflict DO found = NULL; /* another caller made it */
    END
    SELECT l.N_TARGET_ID FROM RRULE_LOCK l WHERE l.CH_TARGET_TYPE = :TARGET_TYPE AND l.N_TARGET_ID = :TARGET_ID
    WITH LOCK INTO :found;
  END
  TAKEN = IIF(found IS NULL, 0, 1);
END^

SET TERM ; ^

COMMIT WORK;
