/* Access letters of the current user, checked on the server, and the grant procedures.
   Rules: an administrator may do everything and sees letter F everywhere, otherwise the letter on an album or
   assignment is its own grant, else the grant on its object. Changing register data needs at least W,
   granting, changing and revoking grants at least C, and nobody but an administrator may give a letter above
   the own one or touch a grant above the own one. */

SET AUTODDL ON;

SET TERM ^ ;

/* The current user's access letter on a target (OBJ, ALB, ASG), null when the user holds none or the account's
   access is closed. */
CREATE FUNCTION RSF_ACCESSTYPE (TARGET_TYPE VARCHAR(3), TARGET_ID DM_TABLEID) RETURNS DM_ACCESSTYPE AS
DECLARE VARIABLE user_id DM_TABLEID;
DECLARE VARIABLE object_id DM_TABLEID;
DECLARE VARIABLE letter DM_ACCESSTYPE;
BEGIN
  IF (RSF_IS_ADMIN() = 1) THEN RETURN 'F';
  TARGET_TYPE = UPPER(TRIM(TARGET_TYPE));
  user_id = RSF_CURRENT_USER_ID();
  IF (user_id IS NULL OR TARGET_ID IS NULL) THEN RETURN NULL;

  SELECT p.FK_ACCESSTYPE FROM RPERMISSION p
  WHERE p.FK_TARGETYPE_ID = :TARGET_TYPE AND p.N_PERM_TARGET_ID = :TARGET_ID AND p.FK_USER_ID = :user_id
  INTO :letter;
  IF (letter IS NOT NULL OR TARGET_TYPE = 'OBJ') THEN RETURN letter;

  IF (TARGET_TYPE = 'ALB') THEN
    SELECT br.FK_OBJECT_ID
    FROM RALBUM a
    JOIN RBUILDING b ON b.ID = a.FK_BUILDING_ID
    JOIN RBRANCHE br ON br.ID = b.FK_BRANCHE_ID
    WHERE a.ID = :TARGET_ID
    INTO :object_id;
  ELSE IF (TARGET_TYPE = 'ASG') THEN
    SELECT o.FK_OBJECT_ID FROM RORDERS o WHERE o.ID = :TARGET_ID INTO :object_id;
  IF (object_id IS NULL) THEN RETURN NULL;

  SELECT p.FK_ACCESSTYPE FROM RPERMISSION p
  WHERE p.FK_TARGETYPE_ID = 'OBJ' AND p.N_PERM_TARGET_ID = :object_id AND p.FK_USER_ID = :user_id
  INTO :letter;
  RETURN letter;
END^

/* Raises a refusal unless the current user's letter on the target ranks at least MIN_ACCESSTYPE. */
CREATE PROCEDURE RSP11_CHECK_ACCESS (
    TARGET_TYPE     VARCHAR(3),
    TARGET_ID       DM_TABLEID,
    MIN_ACCESSTYPE  DM_ACCESSTYPE
) AS
BEGIN
  IF (RSF_ACCESS_RANK(RSF_ACCESSTYPE(:TARGET_TYPE, :TARGET_ID)) >= RSF_ACCESS_RANK(:MIN_ACCESSTYPE)) THEN EXIT;
  IF (MIN_ACCESSTYPE = 'W') THEN EXCEPTION REX_NO_RIGHT_CHANGE;
  IF (MIN_ACCESSTYPE IN ('C', 'F')) THEN EXCEPTION REX_NO_RIGHT_MANAGE;
  EXCEPTION REX_ACCESS_DENIED;
END^

/* 1 when the current user's role may run the application operation (an administrator may always), else 0; the
   answer RSP_CAN_I_DO gives without a target, for the client to show what it will refuse. */
CREATE FUNCTION RSF_CAN_I_DO (IN_OPERCODE VARCHAR(63)) RETURNS SMALLINT AS
BEGIN
  IF (RSF_IS_ADMIN() = 1) THEN RETURN 1;
  IF (EXISTS (SELECT 1 FROM ROPERATION o
              JOIN ROPERATION_INROLE oir ON oir.FK_OPER_ID = o.PK_OPER_ID
              JOIN RV11_SESSION s ON s.FK_ROLE_ID = oir.FK_ROLE_ID
              WHERE o.CH_OPERCODE = :IN_OPERCODE AND o.B_OPER_AVAILABLE = 1
                AND COALESCE(oir.FK_ACCESSTYPE, '') <> 'D')) THEN
    RETURN 1;
  RETURN 0;
END^

/* Refuses an application operation that the current user's role does not have (the name is passed to the
   message as UTF-8, since USING copies the bytes as they are). When the role's entry carries a
   minimum letter and a target is given, the user's letter on the target must reach it as well (the target kind
   defaults to the entry's permission kind). */
CREATE PROCEDURE RSP_CAN_I_DO (
    IN_OPERCODE     VARCHAR(63),
    IN_TARGET_TYPE  VARCHAR(3) = NULL,
    IN_TARGET_ID    DM_TABLEID = NULL
) AS
DECLARE VARIABLE oper_id DM_TABLEID;
DECLARE VARIABLE oper_name VARCHAR(255) CHARACTER SET UTF8;
DECLARE VARIABLE available SMALLINT;
DECLARE VARIABLE role_id DM_TABLEID;
DECLARE VARIABLE inrole_id DM_TABLEID;
DECLARE VARIABLE permition_vid CHAR(3);
DECLARE VARIABLE min_letter DM_ACCESSTYPE;
BEGIN
  IF (RSF_IS_ADMIN() = 1) THEN EXIT;
  SELECT o.PK_OPER_ID, o.CH_OPERNAME, o.B_OPER_AVAILABLE FROM ROPERATION o WHERE o.CH_OPERCODE = :IN_OPERCODE
  INTO :oper_id, :oper_name, :available;
  SELECT s.FK_ROLE_ID FROM RV11_SESSION s INTO :role_id;
  SELECT oir.PK_OPERINROLE_ID, oir.FK_PERMITION_VID, oir.FK_ACCESSTYPE FROM ROPERATION_INROLE oir
  WHERE oir.FK_OPER_ID = :oper_id AND oir.FK_ROLE_ID = :role_id
  INTO :inrole_id, :permition_vid, :min_letter;

  IF (oper_id IS NULL OR available = 0 OR inrole_id IS NULL OR min_letter = 'D') THEN
    EXCEPTION REX_UNAVAILABLE_OPERATION USING (COALESCE(oper_name, IN_OPERCODE));
  IF (IN_TARGET_ID IS NOT NULL AND min_letter IS NOT NULL) THEN
    EXECUTE PROCEDURE RSP11_CHECK_ACCESS(COALESCE(:IN_TARGET_TYPE, :permition_vid), :IN_TARGET_ID, :min_letter);
END^

SET TERM ; ^

COMMIT WORK;

/* Users holding a grant on a target. USERNAME_PERM: full name with the letter's name in brackets. */
CREATE VIEW RV01_GRANTED_USERS (
    PK_PERMISSION_ID, N_PERM_TARGET_ID, FK_TARGETYPE_ID, FK_USER_ID, FK_ACCESSTYPE, USERNAME_PERM,
    FULL_NAME, ACCESSTYPE_NAME
) AS
SELECT p.PK_PERMISSION_ID, p.N_PERM_TARGET_ID, p.FK_TARGETYPE_ID, p.FK_USER_ID, p.FK_ACCESSTYPE,
       u.FULL_NAME || ' (' || a.CH_DESCRIPTION || ')', u.FULL_NAME, a.CH_DESCRIPTION
FROM RPERMISSION p
JOIN RV11_USER_FULLNAME u ON u.ID = p.FK_USER_ID
JOIN RACCESSTYPE a ON a.PK_ACCESSTYPE = p.FK_ACCESSTYPE;

COMMIT WORK;

SET TERM ^ ;

/* Grants (PK_PERMISSION_ID null) or changes (key given) a grant, returns its key. Usable both as
   "select NEW_PERMISSION_ID ... from RSP01_PERMISSION_INS(...)" and as EXECUTE PROCEDURE. A new grant without
   a letter gets R (read), a grant for a user who already holds one on the target changes that grant. A change
   keeps the letter when none is given. */
CREATE PROCEDURE RSP01_PERMISSION_INS (
    PK_PERMISSION_ID  DM_TABLEID,
    TARGET_TYPE       VARCHAR(3),
    TARGET_ID         DM_TABLEID,
    FK_USER_ID        DM_TABLEID,
    FK_ACCESSTYPE     VARCHAR(1)
)
RETURNS (NEW_PERMISSION_ID DM_TABLEID) AS
DECLARE VARIABLE target_kind DM_TARGETTYPE;
DECLARE VARIABLE target_key DM_TABLEID;
DECLARE VARIABLE user_key DM_TABLEID;
DECLARE VARIABLE letter DM_ACCESSTYPE;
DECLARE VARIABLE old_letter DM_ACCESSTYPE;
DECLARE VARIABLE own_rank SMALLINT;
BEGIN
  letter = NULLIF(UPPER(TRIM(FK_ACCESSTYPE)), '');
  IF (letter IS NOT NULL AND NOT EXISTS (SELECT 1 FROM RACCESSTYPE a WHERE a.PK_ACCESSTYPE = :letter)) THEN
    EXCEPTION REX_BAD_ACCESSTYPE;

  IF (PK_PERMISSION_ID IS NOT NULL) THEN
  BEGIN
    SELECT p.PK_PERMISSION_ID, p.FK_TARGETYPE_ID, p.N_PERM_TARGET_ID, p.FK_USER_ID, p.FK_ACCESSTYPE
    FROM RPERMISSION p WHERE p.PK_PERMISSION_ID = :PK_PERMISSION_ID
    INTO :NEW_PERMISSION_ID, :target_kind, :target_key, :user_key, :old_letter;
    IF (NEW_PERMISSION_ID IS NULL) THEN EXCEPTION REX_RECORD_NOT_FOUND;
  END
  ELSE
  BEGIN
    target_kind = UPPER(TRIM(TARGET_TYPE));
    target_key = TARGET_ID;
    user_key = FK_USER_ID;
    IF (target_kind IS NULL OR target_kind NOT IN ('OBJ', 'ALB', 'ASG')) THEN EXCEPTION REX_BAD_TARGETTYPE;
    IF (target_key IS NULL OR user_key IS NULL) THEN EXCEPTION REX_VALUE_REQUIRED;
    IF (NOT EXISTS (SELECT 1 FROM RUSERS u WHERE u.ID = :user_key)) THEN
      EXCEPTION REX_RECORD_NOT_FOUND '{Пользователь не найден}';
    IF ((target_kind = 'OBJ' AND NOT EXISTS (SELECT 1 FROM ROBJECT o WHERE o.ID = :target_key))
        OR (target_kind = 'ALB' AND NOT EXISTS (SELECT 1 FROM RALBUM a WHERE a.ID = :target_key))
        OR (target_kind = 'ASG' AND NOT EXISTS (SELECT 1 FROM RORDERS o WHERE o.ID = :target_key))) THEN
      EXCEPTION REX_RECORD_NOT_FOUND;
    SELECT p.PK_PERMISSION_ID, p.FK_ACCESSTYPE FROM RPERMISSION p
    WHERE p.FK_TARGETYPE_ID = :target_kind AND p.N_PERM_TARGET_ID = :target_key AND p.FK_USER_ID = :user_key
    INTO :NEW_PERMISSION_ID, :old_letter;
  END

  IF (RSF_IS_ADMIN() = 0) THEN
  BEGIN
    own_rank = RSF_ACCESS_RANK(RSF_ACCESSTYPE(:target_kind, :target_key));
    IF (own_rank < 4) THEN EXCEPTION REX_NO_RIGHT_MANAGE;
    IF (RSF_ACCESS_RANK(COALESCE(:letter, :old_letter, 'R')) > own_rank
        OR RSF_ACCESS_RANK(:old_letter) > own_rank) THEN
      EXCEPTION REX_NO_RIGHT_MANAGE '{Нельзя выдавать и менять полномочия выше своих}';
  END

  IF (NEW_PERMISSION_ID IS NULL) THEN
  BEGIN
    NEW_PERMISSION_ID = NEXT VALUE FOR GEN_RPERMISSION_ID;
    INSERT INTO RPERMISSION (PK_PERMISSION_ID, FK_TARGETYPE_ID, N_PERM_TARGET_ID, FK_USER_ID, FK_ACCESSTYPE)
    VALUES (:NEW_PERMISSION_ID, :target_kind, :target_key, :user_key, COALESCE(:letter, 'R'));
  END
  ELSE IF (letter IS NOT NULL) THEN
    UPDATE RPERMISSION p SET p.FK_ACCESSTYPE = :letter WHERE p.PK_PERMISSION_ID = :NEW_PERMISSION_ID;
  SUSPEND;
END^

/* Revokes a grant, the same rights as for changing it. */
CREATE PROCEDURE RSP_RPERMISSION_DEL (PK_PERMISSION_ID DM_TABLEID) AS
DECLARE VARIABLE target_kind DM_TARGETTYPE;
DECLARE VARIABLE target_key DM_TABLEID;
DECLARE VARIABLE old_letter DM_ACCESSTYPE;
DECLARE VARIABLE own_rank SMALLINT;
BEGIN
  SELECT p.FK_TARGETYPE_ID, p.N_PERM_TARGET_ID, p.FK_ACCESSTYPE FROM RPERMISSION p
  WHERE p.PK_PERMISSION_ID = :PK_PERMISSION_ID
  INTO :target_kind, :target_key, :old_letter;
  IF (target_kind IS NULL) THEN EXCEPTION REX_RECORD_NOT_FOUND;
  IF (RSF_IS_ADMIN() = 0) THEN
  BEGIN
    own_rank = RSF_ACCESS_RANK(RSF_ACCESSTYPE(:target_kind, :target_key));
    IF (own_rank < 4) THEN EXCEPTION REX_NO_RIGHT_MANAGE;
    IF (RSF_ACCESS_RANK(:old_letter) > own_rank) THEN
      EXCEPTION REX_NO_RIGHT_MANAGE '{Нельзя выдавать и менять полномочия выше своих}';
  END
  DELETE FROM RPERMISSION p WHERE p.PK_PERMISSION_ID = :PK_PERMISSION_ID;
END^

SET TERM ; ^

COMMIT WORK;
