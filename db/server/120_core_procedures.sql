/* Core procedures: session context, database settings, users, organisations, passwords, server accounts,
   operations of roles. Procedures that change data check the caller's rights here on the server. */

SET AUTODDL ON;

SET TERM ^ ;

/* Raises REX_ADMIN_REQUIRED unless the attachment acts as administrator. */
CREATE PROCEDURE RSP11_CHECK_ADMIN AS
BEGIN
  IF (RSF_IS_ADMIN() = 0) THEN EXCEPTION REX_ADMIN_REQUIRED;
END^

/* The session values of the signed-in account (CURRENT_USER) and whether it may work.
   An account without a users row may work only as administrator, it then gets the first organisation. */
CREATE PROCEDURE RSP11_USER_CONTEXT
RETURNS (
    USER_NAME     DM_ACCOUNT,
    RUSER_ID      DM_TABLEID,
    ORG_ID        DM_TABLEID,
    ORG_DIR_NAME  STR255,
    USER_FIO      STR255,
    ORG_NAME      VARCHAR(100),
    B_ALLOWED     SMALLINT
) AS
BEGIN
  USER_NAME = CURRENT_USER;
  B_ALLOWED = 0;
  SELECT FIRST 1 u.ID, u.FK_ORG_ID, u.FULL_NAME, RSF_ACCOUNT_OPEN(u.N_STATUS, u.D_DBEG, u.D_DEND)
  FROM RV_RUSERS u
  WHERE u.NAME = CURRENT_USER
  INTO :RUSER_ID, :ORG_ID, :USER_FIO, :B_ALLOWED;

  IF (RUSER_ID IS NULL) THEN
  BEGIN
    B_ALLOWED = RSF_IS_ADMIN();
    USER_FIO = CURRENT_USER;
    SELECT FIRST 1 o.ID FROM RORGANIZATION o ORDER BY o.ID INTO :ORG_ID;
  END

  SELECT o.CH_ORG_DIR_NAME, o.CH_ORG_S_NAME FROM RORGANIZATION o WHERE o.ID = :ORG_ID
  INTO :ORG_DIR_NAME, :ORG_NAME;
  SUSPEND;
END^

/* Sets the six USER_SESSION variables of the calling attachment, refuses the session (exception 11) when the
   account may not work. Context values have no character set of their own (NONE): they are stored as UTF-8
   text, which a UTF8 connection reads unchanged. */
CREATE PROCEDURE RSP_INIT_USERCONTEXT AS
DECLARE VARIABLE user_name VARCHAR(63) CHARACTER SET UTF8;
DECLARE VARIABLE ruser_id DM_TABLEID;
DECLARE VARIABLE org_id DM_TABLEID;
DECLARE VARIABLE org_dir_name VARCHAR(255) CHARACTER SET UTF8;
DECLARE VARIABLE user_fio VARCHAR(255) CHARACTER SET UTF8;
DECLARE VARIABLE org_name VARCHAR(255) CHARACTER SET UTF8;
DECLARE VARIABLE allowed SMALLINT;
DECLARE VARIABLE dummy INTEGER;
BEGIN
  SELECT c.USER_NAME, c.RUSER_ID, c.ORG_ID, c.ORG_DIR_NAME, c.USER_FIO, c.ORG_NAME, c.B_ALLOWED
  FROM RSP11_USER_CONTEXT c
  INTO :user_name, :ruser_id, :org_id, :org_dir_name, :user_fio, :org_name, :allowed;

  IF (allowed = 0) THEN EXCEPTION REX_SESSION_DENIED USING (user_name);

  dummy = RDB$SET_CONTEXT('USER_SESSION', 'CURRENT_USER', user_name);
  dummy = RDB$SET_CONTEXT('USER_SESSION', 'CURRENT_RUSERID', ruser_id);
  dummy = RDB$SET_CONTEXT('USER_SESSION', 'CURRENT_ORG_ID', org_id);
  dummy = RDB$SET_CONTEXT('USER_SESSION', 'CURRENT_ORG_DIR_NAME', org_dir_name);
  dummy = RDB$SET_CONTEXT('USER_SESSION', 'CURRENT_USERFIO', user_fio);
  dummy = RDB$SET_CONTEXT('USER_SESSION', 'CURRENT_ORGANISATION', org_name);
END^

/* One session value by name. When the variable is empty (a reconnect does not run RSP_INIT_USERCONTEXT again)
   the value is looked up by CURRENT_USER and kept in the variable. */
CREATE PROCEDURE RSP_GETCONTEXT (CONTEXT_NAME VARCHAR(80))
RETURNS (CONTEXT_VALUE VARCHAR(255) CHARACTER SET UTF8) AS
DECLARE VARIABLE user_name VARCHAR(63) CHARACTER SET UTF8;
DECLARE VARIABLE ruser_id DM_TABLEID;
DECLARE VARIABLE org_id DM_TABLEID;
DECLARE VARIABLE org_dir_name VARCHAR(255) CHARACTER SET UTF8;
DECLARE VARIABLE user_fio VARCHAR(255) CHARACTER SET UTF8;
DECLARE VARIABLE org_name VARCHAR(255) CHARACTER SET UTF8;
DECLARE VARIABLE allowed SMALLINT;
DECLARE VARIABLE dummy INTEGER;
BEGIN
  CONTEXT_NAME = UPPER(TRIM(CONTEXT_NAME));
  CONTEXT_VALUE = RDB$GET_CONTEXT('USER_SESSION', CONTEXT_NAME);
  IF (COALESCE(CONTEXT_VALUE, '') = '') THEN
  BEGIN
    SELECT c.USER_NAME, c.RUSER_ID, c.ORG_ID, c.ORG_DIR_NAME, c.USER_FIO, c.ORG_NAME, c.B_ALLOWED
    FROM RSP11_USER_CONTEXT c
    INTO :user_name, :ruser_id, :org_id, :org_dir_name, :user_fio, :org_name, :allowed;
    CONTEXT_VALUE = DECODE(CONTEXT_NAME,
        'CURRENT_USER', user_name,
        'CURRENT_RUSERID', ruser_id,
        'CURRENT_ORG_ID', org_id,
        'CURRENT_ORG_DIR_NAME', org_dir_name,
        'CURRENT_USERFIO', user_fio,
        'CURRENT_ORGANISATION', org_name);
    IF (CONTEXT_VALUE IS NOT NULL AND allowed = 1) THEN
      dummy = RDB$SET_CONTEXT('USER_SESSION', CONTEXT_NAME, CONTEXT_VALUE);
  END
  SUSPEND;
END^

/* A database setting by name, a missing name gives null outputs (the client then reports an undefined
   database version). Works with EXECUTE PROCEDURE and with SELECT. A closed account is answered nothing. */
CREATE PROCEDURE RSP_GETSETTING (PK_SET_NAME VARCHAR(63))
RETURNS (
    N_TYPE     SMALLINT,
    CH_TEXT    VARCHAR(1024),
    F_NUMBER   DOUBLE PRECISION,
    N_LOGICAL  SMALLINT,
    D_DATE     TIMESTAMP
) AS
BEGIN
  IF (RSF_CURRENT_USER_ID() IS NULL AND RSF_IS_ADMIN() = 0) THEN EXIT;
  SELECT s.N_TYPE, s.CH_TEXT, s.F_NUMBER, s.N_LOGICAL, s.D_DATE
  FROM RSETTINGS s
  WHERE s.PK_SET_NAME = :PK_SET_NAME
  INTO :N_TYPE, :CH_TEXT, :F_NUMBER, :N_LOGICAL, :D_DATE;
  SUSPEND;
END^

/* Writes one database setting (insert or update), administrator only, since the settings gate sign-in. */
CREATE PROCEDURE RSP_SETSETTING (
    PK_SET_NAME  VARCHAR(63),
    N_TYPE       SMALLINT,
    CH_TEXT      VARCHAR(1024),
    F_NUMBER     DOUBLE PRECISION,
    N_LOGICAL    SMALLINT,
    D_DATE       TIMESTAMP
) AS
BEGIN
  EXECUTE PROCEDURE RSP11_CHECK_ADMIN;
  IF (COALESCE(TRIM(PK_SET_NAME), '') = '') THEN EXCEPTION REX_VALUE_REQUIRED '{Не указано имя настройки}';
  UPDATE OR INSERT INTO RSETTINGS (PK_SET_NAME, N_TYPE, CH_TEXT, F_NUMBER, N_LOGICAL, D_DATE)
  VALUES (TRIM(:PK_SET_NAME), :N_TYPE, :CH_TEXT, :F_NUMBER, :N_LOGICAL, :D_DATE)
  MATCHING (PK_SET_NAME);
END^

/* Changes the password of a database account. An ordinary user may change only the own password, an
   administrator (role RDB$ADMIN, administrator of the security database) anyone's. The name is quoted by
   doubling '"', the password by doubling "'". */
CREATE PROCEDURE RSP_CHANGE_PWD (
    IN_USER_NAME  VARCHAR(63) CHARACTER SET UTF8,
    IN_PWD        VARCHAR(255) CHARACTER SET UTF8
) AS
DECLARE VARIABLE account VARCHAR(63) CHARACTER SET UTF8;
DECLARE VARIABLE pwd_literal VARCHAR(600) CHARACTER SET UTF8;
BEGIN
  account = UPPER(TRIM(IN_USER_NAME));
  IF (COALESCE(account, '') = '') THEN EXCEPTION REX_BAD_USER_NAME;
  IF (COALESCE(IN_PWD, '') = '') THEN EXCEPTION REX_BAD_PASSWORD;
  pwd_literal = '''' || REPLACE(IN_PWD, '''', '''''') || '''';

  IF (account = CURRENT_USER) THEN
    EXECUTE STATEMENT 'ALTER CURRENT USER SET PASSWORD ' || pwd_literal;
  ELSE IF (RSF_IS_ADMIN() = 1) THEN
    EXECUTE STATEMENT 'ALTER USER "' || REPLACE(account, '"', '""') || '" SET PASSWORD ' || pwd_literal;
  ELSE
    EXCEPTION REX_ONLY_OWN_PASSWORD;
END^

/* Grants (GRANTED 1) or revokes (0) the role VN_USERS of an account in this database. A REVOKE takes back only
   the caller's own grant, so every grant of the role is revoked by its grantor's name. */
CREATE PROCEDURE RSP11_SET_USER_ROLE (ACCOUNT DM_ACCOUNT, GRANTED SMALLINT) AS
DECLARE VARIABLE quoted VARCHAR(130);
DECLARE VARIABLE grantor VARCHAR(63);
BEGIN
  EXECUTE PROCEDURE RSP11_CHECK_ADMIN;
  quoted = '"' || REPLACE(ACCOUNT, '"', '""') || '"';
  IF (GRANTED = 1) THEN
    EXECUTE STATEMENT 'GRANT VN_USERS TO USER ' || quoted;
  ELSE
    FOR SELECT DISTINCT TRIM(p.RDB$GRANTOR) FROM RDB$USER_PRIVILEGES p
        WHERE p.RDB$USER = :ACCOUNT AND p.RDB$RELATION_NAME = 'VN_USERS' AND p.RDB$PRIVILEGE = 'M'
        INTO :grantor
    DO
      EXECUTE STATEMENT 'REVOKE VN_USERS FROM USER ' || quoted || ' GRANTED BY "' || REPLACE(grantor, '"', '""') || '"';
END^

/* Inserts (IN_ID null) or updates a user, returns the key. Administrator only. The account name must be one
   Firebird can use. The role VN_USERS in this database follows the row: granted to an account whose access is
   open, revoked when the access is closed or the account renamed (the old name loses it), so that a closed account
   cannot call anything even when it skips the session check of the sign-in. */
CREATE PROCEDURE RSP_USERS_IU (
    IN_ID           DM_TABLEID,
    NAME            DM_ACCOUNT,
    D_BIRTHDAY      DATE,
    D_DBEG          DATE,
    D_DEND          DATE,
    N_STATUS        SMALLINT,
    CH_FAMILY_NAME  VARCHAR(50),
    CH_FIRST_NAME   VARCHAR(50),
    CH_LAST_NAME    VARCHAR(50),
    F_OFF_RATE      NUMERIC(15, 2),
    F_NOFF_RATE     NUMERIC(15, 2),
    CH_EMAIL        VARCHAR(100),
    FK_ROLE_ID      DM_TABLEID,
    FK_ORG_ID       DM_TABLEID,
    IN_ROW_VERSION  INTEGER = NULL
)
RETURNS (ID DM_TABLEID) AS
DECLARE VARIABLE account DM_ACCOUNT;
DECLARE VARIABLE old_account DM_ACCOUNT;
DECLARE VARIABLE was_open SMALLINT = 0;
DECLARE VARIABLE is_open SMALLINT;
BEGIN
  EXECUTE PROCEDURE RSP11_CHECK_ADMIN;
  account = UPPER(TRIM(NAME));
  IF (RSF_VALID_ACCOUNT_NAME(account) = 0) THEN
    EXCEPTION REX_BAD_USER_NAME '{Недопустимое учетное имя: не более 31 байта, без управляющих символов}';
  IF (EXISTS (SELECT 1 FROM RUSERS u WHERE u.NAME = :account AND u.ID IS DISTINCT FROM :IN_ID)) THEN
    EXCEPTION REX_DUPLICATE '{Пользователь с учетным именем ' || account || ' уже есть}';

  IF (IN_ID IS NULL) THEN
  BEGIN
    ID = NEXT VALUE FOR GEN_RUSERS_ID;
    INSERT INTO RUSERS (ID, NAME, D_BIRTHDAY, D_DBEG, D_DEND, N_STATUS, CH_FAMILY_NAME, CH_FIRST_NAME,
                        CH_LAST_NAME, F_OFF_RATE, F_NOFF_RATE, CH_EMAIL, FK_ROLE_ID, FK_ORG_ID)
    VALUES (:ID, :account, :D_BIRTHDAY, :D_DBEG, :D_DEND, COALESCE(:N_STATUS, 1), :CH_FAMILY_NAME, :CH_FIRST_NAME,
            :CH_LAST_NAME, :F_OFF_RATE, :F_NOFF_RATE, :CH_EMAIL, :FK_ROLE_ID, :FK_ORG_ID);
  END
  ELSE
  BEGIN
    ID = IN_ID;
    SELECT u.NAME, RSF_ACCOUNT_OPEN(u.N_STATUS, u.D_DBEG, u.D_DEND) FROM RUSERS u WHERE u.ID = :ID
    INTO :old_account, :was_open;
    IF (old_account IS NULL) THEN EXCEPTION REX_RECORD_NOT_FOUND;
    UPDATE RUSERS u SET
        u.NAME = :account, u.D_BIRTHDAY = :D_BIRTHDAY, u.D_DBEG = :D_DBEG, u.D_DEND = :D_DEND,
        u.N_STATUS = COALESCE(:N_STATUS, 1), u.CH_FAMILY_NAME = :CH_FAMILY_NAME, u.CH_FIRST_NAME = :CH_FIRST_NAME,
        u.CH_LAST_NAME = :CH_LAST_NAME, u.F_OFF_RATE = :F_OFF_RATE, u.F_NOFF_RATE = :F_NOFF_RATE,
        u.CH_EMAIL = :CH_EMAIL, u.FK_ROLE_ID = :FK_ROLE_ID, u.FK_ORG_ID = :FK_ORG_ID,
        u.N_ROW_VERSION = COALESCE(:IN_ROW_VERSION, u.N_ROW_VERSION)
    WHERE u.ID = :ID;
  END

  is_open = RSF_ACCOUNT_OPEN(COALESCE(:N_STATUS, 1), :D_DBEG, :D_DEND);
  IF (old_account IS NOT NULL AND was_open = 1 AND (old_account <> account OR is_open = 0)) THEN
    EXECUTE PROCEDURE RSP11_SET_USER_ROLE(:old_account, 0);
  IF (is_open = 1 AND (old_account IS DISTINCT FROM account OR was_open = 0)) THEN
    EXECUTE PROCEDURE RSP11_SET_USER_ROLE(:account, 1);
  SUSPEND;
END^

/* Refuses an album cipher template whose cipher could overflow the 600 characters of a cipher part: every tag
   counted at the longest value it can stand for. "&&" separates the two parts inside the computation and may not
   occur in a template. */
CREATE PROCEDURE RSP11_CHECK_SHIFR_TEMPLATE (TEMPLATE STR255) AS
DECLARE VARIABLE t VARCHAR(4000);
BEGIN
  IF (TEMPLATE IS NULL) THEN EXIT;
  IF (POSITION('&&' IN TEMPLATE) > 0) THEN EXCEPTION NOT_VALID '{Шаблон шифра не может содержать "&&"}';
  t = REPLACE(TEMPLATE, '#ORG_PREF#', RPAD('', 50, 'x'));
  t = REPLACE(t, '#OBJECT_NUM#', RPAD('', 11, 'x'));
  t = REPLACE(t, '#BR_NUM_A#', RPAD('', 6, 'x'));
  t = REPLACE(t, '#BR_NUM_B#', RPAD('', 6, 'x'));
  t = REPLACE(t, '#BLD_NUM_A#', RPAD('', 6, 'x'));
  t = REPLACE(t, '#BLD_NUM_B#', RPAD('', 6, 'x'));
  t = REPLACE(t, '#STD_SNAME#', RPAD('', 20, 'x'));
  t = REPLACE(t, '#TYP_SNAME#', RPAD('', 20, 'x'));
  t = REPLACE(t, '#ALB_NUM#', RPAD('', 11, 'x'));
  IF (CHAR_LENGTH(t) > 600) THEN
    EXCEPTION NOT_VALID '{Шаблон шифра слишком длинный: шифр альбома может превысить 600 символов}';
END^

/* Inserts (IN_ID null) or updates an organisation, returns the key. Administrator only. */
CREATE PROCEDURE RSP_RORGANIZATION_IU (
    IN_ID                    DM_TABLEID,
    CH_ORG_S_NAME            VARCHAR(100),
    NAME                     STR1024,
    CH_ORG_PREF              VARCHAR(50),
    CH_ORG_HEAD              STR255,
    CH_ORG_HEAD_NAME         STR255,
    N_I_OBJECT_NEXT_INUMBER  INTEGER,
    N_ISSUED_NEXT_INUMBER    INTEGER,
    CH_ORG_DIR_NAME          STR255,
    F_PERM_NEWOBJECT         SMALLINT,
    FK_NEWOBJECT_ACCESSTYPE  DM_ACCESSTYPE,
    F_PERM_NEWUSER           SMALLINT,
    FK_NEWUSER_ACCESSTYPE    DM_ACCESSTYPE,
    CH_SHIFRTEMPLATE_BASE    STR255,
    CH_SHIFRTEMPLATE_END     STR255,
    CH_SRO                   STR255,
    IN_ROW_VERSION           INTEGER = NULL
)
RETURNS (ID DM_TABLEID) AS
BEGIN
  EXECUTE PROCEDURE RSP11_CHECK_ADMIN;
  IF (COALESCE(TRIM(CH_ORG_S_NAME), '') = '') THEN
    EXCEPTION REX_VALUE_REQUIRED '{Не указано краткое наименование организации}';
  EXECUTE PROCEDURE RSP11_CHECK_SHIFR_TEMPLATE(:CH_SHIFRTEMPLATE_BASE);
  EXECUTE PROCEDURE RSP11_CHECK_SHIFR_TEMPLATE(:CH_SHIFRTEMPLATE_END);
  IF (IN_ID IS NULL) THEN
  BEGIN
    ID = NEXT VALUE FOR GEN_RORGANIZATION_ID;
    INSERT INTO RORGANIZATION (ID, CH_ORG_S_NAME, NAME, CH_ORG_PREF, CH_ORG_HEAD, CH_ORG_HEAD_NAME,
        N_I_OBJECT_NEXT_INUMBER, N_ISSUED_NEXT_INUMBER, CH_ORG_DIR_NAME, F_PERM_NEWOBJECT, FK_NEWOBJECT_ACCESSTYPE,
        F_PERM_NEWUSER, FK_NEWUSER_ACCESSTYPE, CH_SHIFRTEMPLATE_BASE, CH_SHIFRTEMPLATE_END, CH_SRO)
    VALUES (:ID, :CH_ORG_S_NAME, :NAME, :CH_ORG_PREF, :CH_ORG_HEAD, :CH_ORG_HEAD_NAME,
        COALESCE(:N_I_OBJECT_NEXT_INUMBER, 1), COALESCE(:N_ISSUED_NEXT_INUMBER, 1), :CH_ORG_DIR_NAME,
        COALESCE(:F_PERM_NEWOBJECT, 0), :FK_NEWOBJECT_ACCESSTYPE, COALESCE(:F_PERM_NEWUSER, 0),
        :FK_NEWUSER_ACCESSTYPE, :CH_SHIFRTEMPLATE_BASE, :CH_SHIFRTEMPLATE_END, :CH_SRO);
  END
  ELSE
  BEGIN
    ID = IN_ID;
    UPDATE RORGANIZATION o SET
        o.CH_ORG_S_NAME = :CH_ORG_S_NAME, o.NAME = :NAME, o.CH_ORG_PREF = :CH_ORG_PREF,
        o.CH_ORG_HEAD = :CH_ORG_HEAD, o.CH_ORG_HEAD_NAME = :CH_ORG_HEAD_NAME,
        o.N_I_OBJECT_NEXT_INUMBER = COALESCE(:N_I_OBJECT_NEXT_INUMBER, o.N_I_OBJECT_NEXT_INUMBER),
        o.N_ISSUED_NEXT_INUMBER = COALESCE(:N_ISSUED_NEXT_INUMBER, o.N_ISSUED_NEXT_INUMBER),
        o.CH_ORG_DIR_NAME = :CH_ORG_DIR_NAME,
        o.F_PERM_NEWOBJECT = COALESCE(:F_PERM_NEWOBJECT, 0), o.FK_NEWOBJECT_ACCESSTYPE = :FK_NEWOBJECT_ACCESSTYPE,
        o.F_PERM_NEWUSER = COALESCE(:F_PERM_NEWUSER, 0), o.FK_NEWUSER_ACCESSTYPE = :FK_NEWUSER_ACCESSTYPE,
        o.CH_SHIFRTEMPLATE_BASE = :CH_SHIFRTEMPLATE_BASE, o.CH_SHIFRTEMPLATE_END = :CH_SHIFRTEMPLATE_END,
        o.CH_SRO = :CH_SRO, o.N_ROW_VERSION = COALESCE(:IN_ROW_VERSION, o.N_ROW_VERSION)
    WHERE o.ID = :ID;
    IF (ROW_COUNT = 0) THEN EXCEPTION REX_RECORD_NOT_FOUND;
  END
  SUSPEND;
END^

/* Registers a user as a server account. Administrator only (the administrator must also administer the
   security database). IN_ADMINMODE is the key of the user's application role (RROLE): when that role has
   B_ADMIN = 1 the account is made an administrator (ADMIN ROLE in the security database and RDB$ADMIN in this
   database). An existing account keeps its password, a new one gets a random password that nobody knows, so it
   cannot be used until the administrator sets a password with RSP_CHANGE_PWD. Every registered account whose
   access is open is granted VN_USERS. */
CREATE PROCEDURE RSP_USER_DBREGISTRATION (
    IN_USER_NAME  VARCHAR(63) CHARACTER SET UTF8,
    IN_ADMINMODE  DM_TABLEID
) AS
DECLARE VARIABLE account VARCHAR(63) CHARACTER SET UTF8;
DECLARE VARIABLE quoted VARCHAR(130) CHARACTER SET UTF8;
DECLARE VARIABLE as_admin SMALLINT;
BEGIN
  EXECUTE PROCEDURE RSP11_CHECK_ADMIN;
  account = UPPER(TRIM(IN_USER_NAME));
  IF (RSF_VALID_ACCOUNT_NAME(account) = 0) THEN EXCEPTION REX_BAD_USER_NAME;
  quoted = '"' || REPLACE(account, '"', '""') || '"';
  as_admin = COALESCE((SELECT r.B_ADMIN FROM RROLE r WHERE r.PK_ROLE_ID = :IN_ADMINMODE), 0);

  IF (NOT EXISTS (SELECT 1 FROM SEC$USERS s WHERE s.SEC$USER_NAME = :account)) THEN
    EXECUTE STATEMENT 'CREATE USER ' || quoted || ' PASSWORD '''
                      || REPLACE(UUID_TO_CHAR(GEN_UUID()), '-', '') || ''''
                      || IIF(as_admin = 1, ' GRANT ADMIN ROLE', '');
  ELSE IF (as_admin = 1) THEN
    EXECUTE STATEMENT 'ALTER USER ' || quoted || ' GRANT ADMIN ROLE';

  /* A closed account is registered without the role; reopening its access grants it. */
  IF (NOT EXISTS (SELECT 1 FROM RUSERS u
                  WHERE u.NAME = :account AND RSF_ACCOUNT_OPEN(u.N_STATUS, u.D_DBEG, u.D_DEND) = 0)) THEN
    EXECUTE STATEMENT 'GRANT VN_USERS TO USER ' || quoted;
  IF (as_admin = 1) THEN
    EXECUTE STATEMENT 'GRANT RDB$ADMIN TO USER ' || quoted;
END^

/* Gives (INROLE 1) or takes away (INROLE 0) an operation from a role. Administrator only. */
CREATE PROCEDURE RSP11_OPERATION_INROLE_UID (
    PK_OPER_ID        DM_TABLEID,
    PK_ROLE_ID        DM_TABLEID,
    FK_PERMITION_VID  CHAR(3),
    FK_ACCESSTYPE     DM_ACCESSTYPE,
    INROLE            SMALLINT
) AS
BEGIN
  EXECUTE PROCEDURE RSP11_CHECK_ADMIN;
  IF (COALESCE(INROLE, 0) = 1) THEN
    UPDATE OR INSERT INTO ROPERATION_INROLE (FK_OPER_ID, FK_ROLE_ID, FK_PERMITION_VID, FK_ACCESSTYPE)
    VALUES (:PK_OPER_ID, :PK_ROLE_ID, :FK_PERMITION_VID, :FK_ACCESSTYPE)
    MATCHING (FK_OPER_ID, FK_ROLE_ID);
  ELSE
    DELETE FROM ROPERATION_INROLE oir WHERE oir.FK_OPER_ID = :PK_OPER_ID AND oir.FK_ROLE_ID = :PK_ROLE_ID;
END^

SET TERM ; ^

COMMIT WORK;
