/* The copy of an issue's bill of materials, called by the copy of an issue. The older schema has no bill of materials
   tables, so there is nothing to copy; the database update script gives the procedure its body. */

SET AUTODDL ON;

SET TERM ^ ;

CREATE PROCEDURE RSP06_COPY_ISSUE_ELEM (
    SOURCE_ISSUE_ID        DM_TABLEID,
    DEST_ISSUE_ID          DM_TABLEID,
    SOURCE_PARENT_ELEM_ID  DM_TABLEID,
    DEST_PARENT_ELEM_ID    DM_TABLEID
) AS
BEGIN
END^

SET TERM ; ^

COMMIT WORK;
