/* Procedures that write the standards (the update script adds those of profiles, classes and element types, and
   gives these their later form).
   Changing them is the application operation HB_MODIFY ("Изменение справочников", checked by RSP_CAN_I_DO, an
   administrator may always), except that any signed-in user may add a standard (the general-data editor saves a
   reference document as a standard). Procedures that return a key end with SUSPEND, so they serve both
   "select ... from P(...)" and EXECUTE PROCEDURE. */

SET AUTODDL ON;

SET TERM ^ ;

/* Adds a standard, returns its key (null PK_STDRT_ID: the next key of GEN_RSTANDART_ID). Only an administrator
   may give a key of the delivered range (below 10000000). */
CREATE PROCEDURE RSP_INS_RSTANDART (
    PK_STDRT_ID     DM_TABLEID,
    CH_STDRT_SNAME  VARCHAR(100),
    CH_STDRT_FNAME  VARCHAR(1024)
)
RETURNS (NEW_STDRT_ID DM_TABLEID) AS
DECLARE VARIABLE user_id DM_TABLEID;
DECLARE VARIABLE is_admin SMALLINT;
BEGIN
  SELECT s.USER_ID, s.B_ADMIN FROM RV11_SESSION s INTO :user_id, :is_admin;
  IF (user_id IS NULL AND is_admin = 0) THEN EXCEPTION REX_ACCESS_DENIED;
  CH_STDRT_SNAME = TRIM(CH_STDRT_SNAME);
  IF (COALESCE(CH_STDRT_SNAME, '') = '') THEN EXCEPTION REX_VALUE_REQUIRED '{Не указано обозначение стандарта}';
  IF (EXISTS (SELECT 1 FROM RSTANDART s
              WHERE s.CH_STDRT_SNAME = :CH_STDRT_SNAME AND s.CH_STDRT_FNAME IS NOT DISTINCT FROM :CH_STDRT_FNAME)) THEN
    EXCEPTION REX_DUPLICATE '{Стандарт уже имеется в списке стандартов}';
  IF (PK_STDRT_ID IS NOT NULL) THEN
  BEGIN
    IF (PK_STDRT_ID < 10000000 AND is_admin = 0) THEN
      EXCEPTION NOT_VALID '{Ключи до 10000000 принадлежат поставляемым стандартам}';
    IF (EXISTS (SELECT 1 FROM RSTANDART s WHERE s.PK_STDRT_ID = :PK_STDRT_ID)) THEN EXCEPTION REX_DUPLICATE;
  END
  NEW_STDRT_ID = COALESCE(PK_STDRT_ID, NEXT VALUE FOR GEN_RSTANDART_ID);
  INSERT INTO RSTANDART (PK_STDRT_ID, CH_STDRT_SNAME, CH_STDRT_FNAME)
  VALUES (:NEW_STDRT_ID, :CH_STDRT_SNAME, :CH_STDRT_FNAME);
  SUSPEND;
END^

CREATE PROCEDURE RSP_UPD_RSTANDART (
    PK_STDRT_ID     DM_TABLEID,
    CH_STDRT_SNAME  VARCHAR(100),
    CH_STDRT_FNAME  VARCHAR(1024),
    IN_ROW_VERSION  INTEGER = NULL
) AS
BEGIN
  EXECUTE PROCEDURE RSP_CAN_I_DO('HB_MODIFY');
  CH_STDRT_SNAME = TRIM(CH_STDRT_SNAME);
  IF (COALESCE(CH_STDRT_SNAME, '') = '') THEN EXCEPTION REX_VALUE_REQUIRED '{Не указано обозначение стандарта}';
  UPDATE RSTANDART s SET s.CH_STDRT_SNAME = :CH_STDRT_SNAME, s.CH_STDRT_FNAME = :CH_STDRT_FNAME,
      s.N_ROW_VERSION = COALESCE(:IN_ROW_VERSION, s.N_ROW_VERSION)
  WHERE s.PK_STDRT_ID = :PK_STDRT_ID;
  IF (ROW_COUNT = 0) THEN EXCEPTION REX_RECORD_NOT_FOUND;
END^

CREATE PROCEDURE RSP_DEL_RSTANDART (PK_STDRT_ID DM_TABLEID) AS
BEGIN
  EXECUTE PROCEDURE RSP_CAN_I_DO('HB_MODIFY');
  DELETE FROM RSTANDART s WHERE s.PK_STDRT_ID = :PK_STDRT_ID;
  IF (ROW_COUNT = 0) THEN EXCEPTION REX_RECORD_NOT_FOUND;
END^

SET TERM ; ^

COMMIT WORK;
