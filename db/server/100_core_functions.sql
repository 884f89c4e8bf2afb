/* Small functions the views and procedures share. */

SET AUTODDL ON;

SET TERM ^ ;

/* 1 when the attachment acts as administrator: SYSDBA, or a user signed in with the role RDB$ADMIN
   (Firebird 3 only reports that role when it was granted to the user). */
CREATE FUNCTION RSF_IS_ADMIN RETURNS SMALLINT AS
BEGIN
  RETURN IIF(CURRENT_USER = 'SYSDBA' OR CURRENT_ROLE = 'RDB$ADMIN', 1, 0);
END^

/* Rank of an access letter by its position in "DRWCF": D 1, R 2, W 3, C 4, F 5, empty or unknown 0. */
CREATE FUNCTION RSF_ACCESS_RANK (ACCESSTYPE VARCHAR(1)) RETURNS SMALLINT AS
BEGIN
  IF (ACCESSTYPE IS NULL OR ACCESSTYPE = '') THEN RETURN 0;
  RETURN POSITION(UPPER(ACCESSTYPE) IN 'DRWCF');
END^

SET TERM ; ^

COMMIT WORK;
