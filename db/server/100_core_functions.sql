/* Small functions the views and procedures share. */

SET AUTODDL ON;

SET TERM ^ ;

/* 1 while a user's access is open: status 1 and today within D_DBEG..D_DEND (an empty date does not limit). */
CREATE FUNCTION RSF_ACCOUNT_OPEN (N_STATUS SMALLINT, D_DBEG DATE, D_DEND DATE) RETURNS SMALLINT AS
BEGIN
  RETURN IIF(N_STATUS = 1 AND COALESCE(D_DBEG, CURRENT_DATE) <= CURRENT_DATE
             AND COALESCE(D_DEND, CURRENT_DATE) >= CURRENT_DATE, 1, 0);
END^

/* The users-row key of the signed-in account while its access is open, null without a row or with closed access:
   a closed account holds no grant at all, whatever it calls after its sign-in. */
CREATE FUNCTION RSF_CURRENT_USER_ID RETURNS BIGINT AS
BEGIN
  RETURN (SELECT u.ID FROM RUSERS u
          WHERE u.NAME = CURRENT_USER AND RSF_ACCOUNT_OPEN(u.N_STATUS, u.D_DBEG, u.D_DEND) = 1);
END^

/* 1 when the attachment acts as administrator: SYSDBA, or a user signed in with the role RDB$ADMIN
   (Firebird 3 only reports that role when it was granted to the user) whose access is not closed. */
CREATE FUNCTION RSF_IS_ADMIN RETURNS SMALLINT AS
BEGIN
  IF (CURRENT_USER = 'SYSDBA') THEN RETURN 1;
  IF (CURRENT_ROLE IS DISTINCT FROM 'RDB$ADMIN') THEN RETURN 0;
  RETURN IIF(RSF_CURRENT_USER_ID() IS NULL AND EXISTS (SELECT 1 FROM RUSERS u WHERE u.NAME = CURRENT_USER), 0, 1);
END^

/* 1 when NAME (trimmed) can be a Firebird account: not empty, at most 31 bytes, no control characters. */
CREATE FUNCTION RSF_VALID_ACCOUNT_NAME (NAME VARCHAR(63) CHARACTER SET UTF8) RETURNS SMALLINT AS
DECLARE VARIABLE code INTEGER = 0;
BEGIN
  NAME = TRIM(NAME);
  IF (COALESCE(NAME, '') = '' OR OCTET_LENGTH(NAME) > 31) THEN RETURN 0;
  /* ASCII_VAL refuses multi-byte characters, so each control character is looked for instead. */
  WHILE (code < 32) DO
  BEGIN
    IF (POSITION(ASCII_CHAR(code) IN NAME) > 0) THEN RETURN 0;
    code = code + 1;
  END
  RETURN IIF(POSITION(ASCII_CHAR(127) IN NAME) > 0, 0, 1);
END^

/* Rank of an access letter by its position in "DRWCF": D 1, R 2, W 3, C 4, F 5, empty or unknown 0. */
CREATE FUNCTION RSF_ACCESS_RANK (ACCESSTYPE VARCHAR(1)) RETURNS SMALLINT AS
BEGIN
  IF (ACCESSTYPE IS NULL OR ACCESSTYPE = '') THEN RETURN 0;
  RETURN POSITION(UPPER(ACCESSTYPE) IN 'DRWCF');
END^

SET TERM ; ^

COMMIT WORK;
