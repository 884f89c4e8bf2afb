/* Group album insertion: the album counts per type of a building and the insertion of several albums of a type
   at once. Both are defined in 160_register_procedures.sql and given their guarded bodies here.

   RSP01_GET_ALBUM_COUNT answers counts only to a user who may read the building's object (at least R): a key
   alone tells nothing about an object the user does not see.

   RSP01_ALBUM_GROUP_INS checks the caller's letter on the building's object (at least W) before anything else,
   also for a count of 0, and takes 0 to 100 albums per call, as the client offers. Each album goes through
   RSP_INS_RALBUM (numbered on from the highest number of its type, with its first issue). The call is one
   statement: when one album fails, none of that call's albums stays. */

SET AUTODDL ON;

SET TERM ^ ;

ALTER PROCEDURE RSP01_GET_ALBUM_COUNT (BUILDING_ID DM_TABLEID, ALBTYPE_ID DM_TABLEID)
RETURNS (N_ALBUM_COUNT INTEGER) AS
DECLARE VARIABLE object_id DM_TABLEID;
BEGIN
  N_ALBUM_COUNT = 0;
  SELECT br.FK_OBJECT_ID FROM RBUILDING b JOIN RBRANCHE br ON br.ID = b.FK_BRANCHE_ID WHERE b.ID = :BUILDING_ID
  INTO :object_id;
  IF (object_id IS NOT NULL AND RSF_ACCESS_RANK(RSF_ACCESSTYPE('OBJ', :object_id)) >= RSF_ACCESS_RANK('R')) THEN
    SELECT COUNT(*) FROM RALBUM a WHERE a.FK_BUILDING_ID = :BUILDING_ID AND a.FK_ALBTYPE_ID = :ALBTYPE_ID
    INTO :N_ALBUM_COUNT;
  SUSPEND;
END^

ALTER PROCEDURE RSP01_ALBUM_GROUP_INS (
    BUILDING_ID             DM_TABLEID,
    ALBTYPE_ID              DM_TABLEID,
    CH_ALBUM_S_NAME         STR255,
    CH_ALBUM_F_NAME         STR1024,
    PAPERFORM_ID            DM_TABLEID,
    CH_OWN_ALBUMSHIFR       VARCHAR(100),
    CH_OWN_BASESHIFR        VARCHAR(100),
    CH_OWN_ORG_SNAME        STR255,
    CH_OWN_ORG_FNAME        STR1024,
    CH_OWN_ORGHEADFIO       STR255,
    CH_OWN_ORGHEADPOSITION  STR255,
    CH_CONTRACTORNAME       STR255,
    CH_SRO                  STR255,
    COUNT2ADD               INTEGER
) AS
DECLARE VARIABLE object_id DM_TABLEID;
DECLARE VARIABLE i INTEGER = 0;
DECLARE VARIABLE new_id DM_TABLEID;
BEGIN
  SELECT br.FK_OBJECT_ID FROM RBUILDING b JOIN RBRANCHE br ON br.ID = b.FK_BRANCHE_ID WHERE b.ID = :BUILDING_ID
  INTO :object_id;
  IF (object_id IS NULL) THEN EXCEPTION REX_RECORD_NOT_FOUND '{Здание не найдено}';
  EXECUTE PROCEDURE RSP11_CHECK_ACCESS('OBJ', :object_id, 'W');
  IF (ALBTYPE_ID IS NULL) THEN EXCEPTION REX_VALUE_REQUIRED '{Не указан раздел альбома}';
  IF (COUNT2ADD IS NULL OR COUNT2ADD < 0 OR COUNT2ADD > 100) THEN
    EXCEPTION NOT_VALID '{Количество добавляемых альбомов должно быть от 0 до 100}';
  WHILE (i < COUNT2ADD) DO
  BEGIN
    new_id = NEXT VALUE FOR GEN_RALBUM_ID;
    EXECUTE PROCEDURE RSP_INS_RALBUM(:BUILDING_ID, :ALBTYPE_ID, NULL, :CH_ALBUM_S_NAME, :CH_ALBUM_F_NAME,
        :PAPERFORM_ID, :CH_OWN_ALBUMSHIFR, :CH_OWN_BASESHIFR, :CH_OWN_ORG_SNAME, :CH_OWN_ORG_FNAME,
        :CH_OWN_ORGHEADFIO, :CH_OWN_ORGHEADPOSITION, :CH_CONTRACTORNAME, :CH_SRO, NULL, :new_id)
    RETURNING_VALUES :new_id;
    i = i + 1;
  END
END^

SET TERM ; ^

COMMIT WORK;
