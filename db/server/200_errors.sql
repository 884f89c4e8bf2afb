/* Documentation errors: what one user raises against an issue and assigns to another, the answers, and the
   history of every step.

   Rules kept here, not in the client: an error is listed, counted and changed only while its issue is one the user
   sees (RV_RISSUED); only the one who raised an error changes, reopens or closes it; only its assignee answers it
   or stamps it read; nothing is done to a closed error. Every procedure writes its own history row.

   Codes: error status 1 in work, 3 closed. Solution status 7 requires a solution; 4..6 are the answers. History
   rows carry the error status of a raise, reopen or close, or the solution status of an answer, so the two code
   ranges must not overlap. */

SET AUTODDL ON;

CREATE TABLE RERROR_STATUS (
    ID    DM_TABLEID NOT NULL,
    NAME  VARCHAR(100) NOT NULL,
    CONSTRAINT PK_RERROR_STATUS PRIMARY KEY (ID)
);

CREATE TABLE RSOLUTION_STATUS (
    ID    DM_TABLEID NOT NULL,
    NAME  VARCHAR(100) NOT NULL,
    CONSTRAINT PK_RSOLUTION_STATUS PRIMARY KEY (ID)
);

CREATE TABLE RERROR (
    PK_ERROR_ID            DM_TABLEID NOT NULL,
    FK_ISSUED_ID           DM_TABLEID NOT NULL,
    N_ORDER_NUM            INTEGER NOT NULL,
    N_PRIORITY             SMALLINT DEFAULT 5 NOT NULL CHECK (N_PRIORITY BETWEEN 1 AND 10),
    FK_ERROR_STATUS_ID     DM_TABLEID NOT NULL,
    FK_QUS_USER_ID         DM_TABLEID NOT NULL,
    FK_ANS_USER_ID         DM_TABLEID NOT NULL,
    CH_HEADER              VARCHAR(255),
    FK_SOLUTION_STATUS_ID  DM_TABLEID NOT NULL,
    D_I_READ               TIMESTAMP,
    D_I_SOLVE              TIMESTAMP,
    D_DEADLINE             DATE,
    N_ROW_VERSION          INTEGER DEFAULT 1 NOT NULL,
    CONSTRAINT PK_RERROR PRIMARY KEY (PK_ERROR_ID),
    CONSTRAINT FK_RERROR_ISSUED FOREIGN KEY (FK_ISSUED_ID) REFERENCES RISSUED (ID),
    CONSTRAINT FK_RERROR_STATUS FOREIGN KEY (FK_ERROR_STATUS_ID) REFERENCES RERROR_STATUS (ID),
    CONSTRAINT FK_RERROR_SOLUTION FOREIGN KEY (FK_SOLUTION_STATUS_ID) REFERENCES RSOLUTION_STATUS (ID),
    CONSTRAINT FK_RERROR_QUS_USER FOREIGN KEY (FK_QUS_USER_ID) REFERENCES RUSERS (ID),
    CONSTRAINT FK_RERROR_ANS_USER FOREIGN KEY (FK_ANS_USER_ID) REFERENCES RUSERS (ID),
    CONSTRAINT UQ_RERROR_ORDER UNIQUE (FK_ISSUED_ID, N_ORDER_NUM)
);

/* The history: one row per raise, reopen, answer and close. */
CREATE TABLE RLOE (
    PK_LOE_ID          DM_TABLEID NOT NULL,
    FK_ERROR_ID        DM_TABLEID NOT NULL,
    D_MESSAGE_TIME     TIMESTAMP DEFAULT CURRENT_TIMESTAMP NOT NULL,
    CH_ARH_USERNAME    VARCHAR(255),
    FK_MESS_STATUS_ID  DM_TABLEID NOT NULL,
    CH_MESSAGE_TEXT    VARCHAR(8000),
    CONSTRAINT PK_RLOE PRIMARY KEY (PK_LOE_ID),
    CONSTRAINT FK_RLOE_ERROR FOREIGN KEY (FK_ERROR_ID) REFERENCES RERROR (PK_ERROR_ID)
);

CREATE SEQUENCE GEN_RERROR_ID START WITH 1;
CREATE SEQUENCE GEN_RLOE_ID START WITH 1;

COMMIT WORK;

INSERT INTO RERROR_STATUS (ID, NAME) VALUES (1, 'В работе');
INSERT INTO RERROR_STATUS (ID, NAME) VALUES (3, 'Закрыта');

INSERT INTO RSOLUTION_STATUS (ID, NAME) VALUES (4, 'Исправлено');
INSERT INTO RSOLUTION_STATUS (ID, NAME) VALUES (5, 'Не является ошибкой');
INSERT INTO RSOLUTION_STATUS (ID, NAME) VALUES (6, 'Требует уточнения');
INSERT INTO RSOLUTION_STATUS (ID, NAME) VALUES (7, 'Требует решения');

COMMIT WORK;

CREATE VIEW RV_ERROR_STATUS (ID, NAME) AS
SELECT s.ID, s.NAME FROM RERROR_STATUS s
CROSS JOIN RV11_SESSION ses
WHERE ses.USER_ID IS NOT NULL OR ses.B_ADMIN = 1;

CREATE VIEW RV_SOLUTION_STATUS (ID, NAME) AS
SELECT s.ID, s.NAME FROM RSOLUTION_STATUS s
CROSS JOIN RV11_SESSION ses
WHERE ses.USER_ID IS NOT NULL OR ses.B_ADMIN = 1;

/* The errors the current user raised or was assigned, on issues the user sees. */
CREATE VIEW RV_ERROR (
    PK_ERROR_ID, FK_ISSUED_ID, N_ORDER_NUM, N_PRIORITY, FK_ERROR_STATUS_ID, ERROR_STATUS,
    FK_QUS_USER_ID, QUS_USER_FULL_NAME, FK_ANS_USER_ID, ANS_USER_FULL_NAME, CH_HEADER,
    FK_SOLUTION_STATUS_ID, SOLUTION_STATUS, IAM_QUS_USER, IAM_ANS_USER, D_I_READ, D_I_SOLVE, D_DEADLINE,
    N_OVERDEAD, ISSUED_DESC_NAME, N_ROW_VERSION
) AS
SELECT e.PK_ERROR_ID, e.FK_ISSUED_ID, e.N_ORDER_NUM, e.N_PRIORITY, e.FK_ERROR_STATUS_ID, es.NAME,
       e.FK_QUS_USER_ID, qu.FULL_NAME, e.FK_ANS_USER_ID, au.FULL_NAME, e.CH_HEADER,
       e.FK_SOLUTION_STATUS_ID, ss.NAME,
       IIF(e.FK_QUS_USER_ID = cu.PK_USER_ID, 1, 0), IIF(e.FK_ANS_USER_ID = cu.PK_USER_ID, 1, 0),
       e.D_I_READ, e.D_I_SOLVE, e.D_DEADLINE,
       IIF(e.D_I_SOLVE IS NULL AND e.D_DEADLINE < CURRENT_DATE, 1, 0),
       i.ISSUED_DESC_NAME, e.N_ROW_VERSION
FROM RERROR e
JOIN RV_CURUSER cu ON cu.PK_USER_ID IN (e.FK_QUS_USER_ID, e.FK_ANS_USER_ID)
JOIN RV_RISSUED i ON i.ID = e.FK_ISSUED_ID
LEFT JOIN RV_ERROR_STATUS es ON es.ID = e.FK_ERROR_STATUS_ID
LEFT JOIN RV_SOLUTION_STATUS ss ON ss.ID = e.FK_SOLUTION_STATUS_ID
LEFT JOIN RV_RUSERS qu ON qu.ID = e.FK_QUS_USER_ID
LEFT JOIN RV_RUSERS au ON au.ID = e.FK_ANS_USER_ID;

/* The history of the errors listed in RV_ERROR; the status name is the error's or the answer's. */
CREATE VIEW RV_LOE (
    FK_ERROR_ID, PK_LOE_ID, D_MESSAGE_TIME, CH_ARH_USERNAME, FK_MESS_STATUS_ID, CH_STATUS_NAME, CH_MESSAGE_TEXT
) AS
SELECT l.FK_ERROR_ID, l.PK_LOE_ID, l.D_MESSAGE_TIME, l.CH_ARH_USERNAME, l.FK_MESS_STATUS_ID,
       COALESCE(es.NAME, ss.NAME), l.CH_MESSAGE_TEXT
FROM RLOE l
JOIN RV_ERROR e ON e.PK_ERROR_ID = l.FK_ERROR_ID
LEFT JOIN RERROR_STATUS es ON es.ID = l.FK_MESS_STATUS_ID
LEFT JOIN RSOLUTION_STATUS ss ON ss.ID = l.FK_MESS_STATUS_ID;

COMMIT WORK;

SET TERM ^ ;

/* The current user's key; refuses an account without a users row. */
CREATE PROCEDURE RSP_ERROR_CURUSER RETURNS (USER_ID DM_TABLEID, FULL_NAME VARCHAR(255)) AS
BEGIN
  SELECT c.PK_USER_ID, c.FULL_NAME FROM RV_CURUSER c INTO :USER_ID, :FULL_NAME;
  IF (USER_ID IS NULL) THEN EXCEPTION REX_ACCESS_DENIED;
END^

/* One history row of an error, written in the name of the current user. */
CREATE PROCEDURE RSP_ERROR_LOG (
    ERROR_ID      DM_TABLEID,
    STATUS_ID     DM_TABLEID,
    MESSAGE_TEXT  VARCHAR(8000)
) RETURNS (LOE_ID DM_TABLEID) AS
DECLARE VARIABLE user_id DM_TABLEID;
DECLARE VARIABLE user_name VARCHAR(255);
BEGIN
  EXECUTE PROCEDURE RSP_ERROR_CURUSER RETURNING_VALUES :user_id, :user_name;
  LOE_ID = NEXT VALUE FOR GEN_RLOE_ID;
  INSERT INTO RLOE (PK_LOE_ID, FK_ERROR_ID, D_MESSAGE_TIME, CH_ARH_USERNAME, FK_MESS_STATUS_ID, CH_MESSAGE_TEXT)
  VALUES (:LOE_ID, :ERROR_ID, CURRENT_TIMESTAMP, :user_name, :STATUS_ID, :MESSAGE_TEXT);
END^

/* Refuses an assignee who could never answer: an account that is closed, or one that does not see the issue (no
   letter, or D, on its album or object) unless its role administers. */
CREATE PROCEDURE RSP_ERROR_CHECK_ASSIGNEE (ISSUE_ID DM_TABLEID, ASSIGNEE_ID DM_TABLEID) AS
DECLARE VARIABLE album_id DM_TABLEID;
DECLARE VARIABLE object_id DM_TABLEID;
BEGIN
  SELECT i.FK_ALBUM_ID, br.FK_OBJECT_ID FROM RISSUED i
  JOIN RALBUM a ON a.ID = i.FK_ALBUM_ID
  JOIN RBUILDING b ON b.ID = a.FK_BUILDING_ID
  JOIN RBRANCHE br ON br.ID = b.FK_BRANCHE_ID
  WHERE i.ID = :ISSUE_ID
  INTO :album_id, :object_id;
  IF (NOT EXISTS (SELECT 1 FROM RUSERS u
                  LEFT JOIN RROLE r ON r.PK_ROLE_ID = u.FK_ROLE_ID
                  LEFT JOIN RPERMISSION pa ON pa.FK_TARGETYPE_ID = 'ALB' AND pa.N_PERM_TARGET_ID = :album_id
                                          AND pa.FK_USER_ID = u.ID
                  LEFT JOIN RPERMISSION po ON po.FK_TARGETYPE_ID = 'OBJ' AND po.N_PERM_TARGET_ID = :object_id
                                          AND po.FK_USER_ID = u.ID
                  WHERE u.ID = :ASSIGNEE_ID AND RSF_ACCOUNT_OPEN(u.N_STATUS, u.D_DBEG, u.D_DEND) = 1
                    AND (r.B_ADMIN = 1 OR COALESCE(pa.FK_ACCESSTYPE, po.FK_ACCESSTYPE) <> 'D'))) THEN
    EXCEPTION REX_ACCESS_DENIED '{Пользователь, которому назначается ошибка, не видит выпуск}';
END^

/* Raises a new error (PK_ERROR_ID empty: the server makes its key and returns it in NEW_ERROR_ID) or changes and
   reopens an existing one (its own key; a key that names no error is refused, so that nobody can plant an error
   under a key another user is about to get). A new error is raised by the current user on an issue the user sees,
   numbered on within the issue; an existing one may be changed only by the one who raised it, and not once it is
   closed. Either way the error is in work and requires a solution afterwards, and the message goes to the history.
   The status and solution values given are not taken: the rules above fix them. IN_ROW_VERSION, when given, must
   be the changed error's N_ROW_VERSION as the caller read it: a stale one is refused (a new error takes none).
   The issue's rule lock row (RRULE_LOCK) is locked before the next number is read, so raises on one issue follow
   one another while edits of the issue row itself go on; one that meets another in progress past the wait of its
   transaction is told that the issue is busy. */
CREATE PROCEDURE RSP_INS_ERROR (
    PK_ERROR_ID            DM_TABLEID,
    FK_ISSUED_ID           DM_TABLEID,
    N_PRIORITY             SMALLINT,
    FK_ERROR_STATUS_ID     DM_TABLEID,
    FK_ANS_USER_ID         DM_TABLEID,
    CH_HEADER              VARCHAR(255),
    FK_SOLUTION_STATUS_ID  DM_TABLEID,
    CH_MESSAGE_TEXT        VARCHAR(8000),
    D_DEADLINE             DATE,
    IN_ROW_VERSION         INTEGER = NULL
) RETURNS (N_ORDER_NUM INTEGER, NEW_ERROR_ID DM_TABLEID) AS
DECLARE VARIABLE user_id DM_TABLEID;
DECLARE VARIABLE user_name VARCHAR(255);
DECLARE VARIABLE raiser_id DM_TABLEID;
DECLARE VARIABLE status_id DM_TABLEID;
DECLARE VARIABLE issue_id DM_TABLEID;
DECLARE VARIABLE loe_id DM_TABLEID;
DECLARE VARIABLE taken SMALLINT;
BEGIN
  EXECUTE PROCEDURE RSP_ERROR_CURUSER RETURNING_VALUES :user_id, :user_name;
  IF (FK_ANS_USER_ID IS NULL) THEN EXCEPTION REX_VALUE_REQUIRED;
  IF (N_PRIORITY IS NULL OR N_PRIORITY < 1 OR N_PRIORITY > 10) THEN
    EXCEPTION NOT_VALID '{Приоритет должен быть от 1 до 10}';
  IF (NOT EXISTS (SELECT 1 FROM RV11_USERS u WHERE u.PK_USER_ID = :FK_ANS_USER_ID)) THEN
    EXCEPTION REX_RECORD_NOT_FOUND '{Пользователь не найден}';

  IF (PK_ERROR_ID IS NOT NULL) THEN
  BEGIN
    SELECT e.FK_QUS_USER_ID, e.FK_ERROR_STATUS_ID, e.FK_ISSUED_ID, e.N_ORDER_NUM FROM RERROR e
    WHERE e.PK_ERROR_ID = :PK_ERROR_ID
    INTO :raiser_id, :status_id, :issue_id, :N_ORDER_NUM;
    IF (raiser_id IS NULL) THEN EXCEPTION NOT_VALID '{Ключ новой ошибки не выдан сервером}';
  END

  IF (raiser_id IS NULL) THEN
  BEGIN
    IF (FK_ISSUED_ID IS NULL) THEN EXCEPTION REX_VALUE_REQUIRED;
    IF (NOT EXISTS (SELECT 1 FROM RV_RISSUED i WHERE i.ID = :FK_ISSUED_ID)) THEN EXCEPTION REX_ACCESS_DENIED;
    EXECUTE PROCEDURE RSP_ERROR_CHECK_ASSIGNEE(:FK_ISSUED_ID, :FK_ANS_USER_ID);
    BEGIN
      EXECUTE PROCEDURE RSP11_LOCK_RULE('ISS', :FK_ISSUED_ID) RETURNING_VALUES :taken;
      WHEN GDSCODE lock_conflict, GDSCODE update_conflict, GDSCODE deadlock DO taken = 0;
    END
    IF (taken = 0) THEN EXCEPTION NOT_VALID '{Выпуск занят другим пользователем, повторите позже}';
    SELECT COALESCE(MAX(e.N_ORDER_NUM), 0) + 1 FROM RERROR e WHERE e.FK_ISSUED_ID = :FK_ISSUED_ID
    INTO :N_ORDER_NUM;
    NEW_ERROR_ID = NEXT VALUE FOR GEN_RERROR_ID;
    BEGIN
      INSERT INTO RERROR (PK_ERROR_ID, FK_ISSUED_ID, N_ORDER_NUM, N_PRIORITY, FK_ERROR_STATUS_ID, FK_QUS_USER_ID,
                          FK_ANS_USER_ID, CH_HEADER, FK_SOLUTION_STATUS_ID, D_DEADLINE)
      VALUES (:NEW_ERROR_ID, :FK_ISSUED_ID, :N_ORDER_NUM, :N_PRIORITY, 1, :user_id,
              :FK_ANS_USER_ID, :CH_HEADER, 7, :D_DEADLINE);
      /* A raise that took the number before the lock and is not committed yet. */
      WHEN GDSCODE unique_key_violation, GDSCODE lock_conflict DO
        EXCEPTION NOT_VALID '{Выпуск занят другим пользователем, повторите позже}';
    END
  END
  ELSE
  BEGIN
    NEW_ERROR_ID = PK_ERROR_ID;
    IF (NOT EXISTS (SELECT 1 FROM RV_RISSUED i WHERE i.ID = :issue_id)) THEN EXCEPTION REX_ACCESS_DENIED;
    IF (raiser_id <> user_id) THEN
      EXCEPTION REX_ACCESS_DENIED '{Изменить ошибку может только тот, кто ее назначил}';
    IF (status_id = 3) THEN EXCEPTION REX_ERROR_STATE;
    EXECUTE PROCEDURE RSP_ERROR_CHECK_ASSIGNEE(:issue_id, :FK_ANS_USER_ID);
    UPDATE RERROR e
    SET e.N_PRIORITY = :N_PRIORITY, e.FK_ERROR_STATUS_ID = 1, e.FK_ANS_USER_ID = :FK_ANS_USER_ID,
        e.CH_HEADER = :CH_HEADER, e.FK_SOLUTION_STATUS_ID = 7, e.D_DEADLINE = :D_DEADLINE,
        e.D_I_READ = NULL, e.D_I_SOLVE = NULL, e.N_ROW_VERSION = COALESCE(:IN_ROW_VERSION, e.N_ROW_VERSION)
    WHERE e.PK_ERROR_ID = :PK_ERROR_ID;
  END
  EXECUTE PROCEDURE RSP_ERROR_LOG(:NEW_ERROR_ID, 1, :CH_MESSAGE_TEXT) RETURNING_VALUES :loe_id;
  SUSPEND;
END^


/* The assignee answers an error that requires a solution, with one of the answer states. IN_ROW_VERSION, when
   given, must be the error's N_ROW_VERSION as the assignee read it. */
CREATE PROCEDURE RSP_SOLVE_ERROR (
    PK_ERROR_ID            DM_TABLEID,
    FK_SOLUTION_STATUS_ID  DM_TABLEID,
    CH_MESSAGE_TEXT        VARCHAR(8000),
    IN_ROW_VERSION         INTEGER = NULL
) RETURNS (PK_LOE_ID DM_TABLEID) AS
DECLARE VARIABLE status_id DM_TABLEID;
DECLARE VARIABLE solution_id DM_TABLEID;
DECLARE VARIABLE assignee SMALLINT;
BEGIN
  SELECT e.FK_ERROR_STATUS_ID, e.FK_SOLUTION_STATUS_ID, e.IAM_ANS_USER FROM RV_ERROR e
  WHERE e.PK_ERROR_ID = :PK_ERROR_ID
  INTO :status_id, :solution_id, :assignee;
  IF (status_id IS NULL) THEN EXCEPTION REX_RECORD_NOT_FOUND;
  IF (assignee <> 1) THEN EXCEPTION REX_ACCESS_DENIED '{Ответить на ошибку может только тот, кому она назначена}';
  IF (status_id = 3 OR solution_id <> 7) THEN EXCEPTION REX_ERROR_STATE;
  IF (FK_SOLUTION_STATUS_ID IS NULL OR FK_SOLUTION_STATUS_ID = 7
      OR NOT EXISTS (SELECT 1 FROM RSOLUTION_STATUS s WHERE s.ID = :FK_SOLUTION_STATUS_ID)) THEN
    EXCEPTION REX_SOLUTION_REQUIRED;
  UPDATE RERROR e
  SET e.FK_SOLUTION_STATUS_ID = :FK_SOLUTION_STATUS_ID, e.D_I_SOLVE = CURRENT_TIMESTAMP,
      e.D_I_READ = COALESCE(e.D_I_READ, CURRENT_TIMESTAMP),
      e.N_ROW_VERSION = COALESCE(:IN_ROW_VERSION, e.N_ROW_VERSION)
  WHERE e.PK_ERROR_ID = :PK_ERROR_ID;
  EXECUTE PROCEDURE RSP_ERROR_LOG(:PK_ERROR_ID, :FK_SOLUTION_STATUS_ID, :CH_MESSAGE_TEXT) RETURNING_VALUES :PK_LOE_ID;
END^

/* The one who raised an error closes it. IN_ROW_VERSION, when given, must be the error's N_ROW_VERSION as the
   raiser read it. */
CREATE PROCEDURE RSP_CLOSE_ERROR (PK_ERROR_ID DM_TABLEID, IN_ROW_VERSION INTEGER = NULL) AS
DECLARE VARIABLE status_id DM_TABLEID;
DECLARE VARIABLE raiser SMALLINT;
DECLARE VARIABLE loe_id DM_TABLEID;
BEGIN
  SELECT e.FK_ERROR_STATUS_ID, e.IAM_QUS_USER FROM RV_ERROR e WHERE e.PK_ERROR_ID = :PK_ERROR_ID
  INTO :status_id, :raiser;
  IF (status_id IS NULL) THEN EXCEPTION REX_RECORD_NOT_FOUND;
  IF (raiser <> 1) THEN EXCEPTION REX_ACCESS_DENIED '{Закрыть ошибку может только тот, кто ее назначил}';
  IF (status_id = 3) THEN EXCEPTION REX_ERROR_STATE;
  UPDATE RERROR e SET e.FK_ERROR_STATUS_ID = 3, e.N_ROW_VERSION = COALESCE(:IN_ROW_VERSION, e.N_ROW_VERSION)
  WHERE e.PK_ERROR_ID = :PK_ERROR_ID;
  EXECUTE PROCEDURE RSP_ERROR_LOG(:PK_ERROR_ID, 3, NULL) RETURNING_VALUES :loe_id;
END^

/* The assignee has looked at the error: the first look is kept. */
CREATE PROCEDURE RSP_SETDATE_IREAD_ERROR (PK_ERROR_ID DM_TABLEID) AS
DECLARE VARIABLE assignee SMALLINT;
BEGIN
  SELECT e.IAM_ANS_USER FROM RV_ERROR e WHERE e.PK_ERROR_ID = :PK_ERROR_ID INTO :assignee;
  IF (assignee IS NULL) THEN EXCEPTION REX_RECORD_NOT_FOUND;
  IF (assignee <> 1) THEN EXCEPTION REX_ACCESS_DENIED;
  UPDATE RERROR e SET e.D_I_READ = CURRENT_TIMESTAMP WHERE e.PK_ERROR_ID = :PK_ERROR_ID AND e.D_I_READ IS NULL;
END^

/* The errors waiting for the current user: answered ones the user raised, and ones the user has to solve. */
CREATE PROCEDURE RSP_CHECK4ERRORS RETURNS (OUT_ERRCOUNT INTEGER) AS
BEGIN
  SELECT COUNT(*) FROM RV_ERROR e
  WHERE e.FK_ERROR_STATUS_ID = 1
    AND ((e.IAM_QUS_USER = 1 AND e.FK_SOLUTION_STATUS_ID <> 7)
         OR (e.IAM_ANS_USER = 1 AND e.FK_SOLUTION_STATUS_ID = 7))
  INTO :OUT_ERRCOUNT;
END^

SET TERM ; ^

COMMIT WORK;

GRANT EXECUTE ON PROCEDURE RSP_INS_ERROR TO ROLE VN_USERS;
GRANT EXECUTE ON PROCEDURE RSP_SOLVE_ERROR TO ROLE VN_USERS;
GRANT EXECUTE ON PROCEDURE RSP_CLOSE_ERROR TO ROLE VN_USERS;
GRANT EXECUTE ON PROCEDURE RSP_SETDATE_IREAD_ERROR TO ROLE VN_USERS;
GRANT EXECUTE ON PROCEDURE RSP_CHECK4ERRORS TO ROLE VN_USERS;
/* The client draws a new error's key just before it posts, through RSP_GET_NEXT_ID (970_key_generators.sql). */

COMMIT WORK;
