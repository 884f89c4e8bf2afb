/* Row versions against lost updates. Every table with the column N_ROW_VERSION (the rows users edit in dialogs:
   the register, the handbooks, users and organisations) gets one trigger that counts each change of a row. An
   update that names the version it read (the update procedures' last argument IN_ROW_VERSION, or the column in
   the SET list of an updatable view) is refused with REX_ROW_CHANGED when another change was committed since;
   an update that leaves the version alone is not checked, so callers that do not know of versions keep working.
   Later tables get the check by having the column when this file runs. */

SET AUTODDL ON;

SET TERM ^ ;

EXECUTE BLOCK AS
DECLARE VARIABLE table_name VARCHAR(63);
BEGIN
  FOR SELECT TRIM(f.RDB$RELATION_NAME)
      FROM RDB$RELATION_FIELDS f
      JOIN RDB$RELATIONS r ON r.RDB$RELATION_NAME = f.RDB$RELATION_NAME
      WHERE f.RDB$FIELD_NAME = 'N_ROW_VERSION' AND r.RDB$VIEW_BLR IS NULL AND COALESCE(r.RDB$SYSTEM_FLAG, 0) = 0
      INTO :table_name
  DO
    EXECUTE STATEMENT
      'CREATE TRIGGER "' || table_name || '_BU_VERSION" FOR "' || table_name || '" ACTIVE BEFORE UPDATE POSITION 30 AS '
      || 'BEGIN '
      || '  IF (NEW.N_ROW_VERSION IS DISTINCT FROM OLD.N_ROW_VERSION) THEN EXCEPTION REX_ROW_CHANGED; '
      || '  NEW.N_ROW_VERSION = OLD.N_ROW_VERSION + 1; '
      || 'END';
END^

SET TERM ; ^

COMMIT WORK;
