/* Views of the handbooks: the catalogue itself and the lists that only the handbooks read (stages with the key
   name their callers use, groups, positions, report kinds, application operations). */

SET AUTODDL ON;

/* Every catalogue row, unfiltered: the handbook window reads the row of any code it is asked to open (also the
   rows not marked B_USERS), and the catalogue handbook edits them all. */
CREATE VIEW RV11_HANDBOOKLIST (
    PK_HANDBOOK_ID, CH_HBNAME, CH_DESC, CH_SELECTSQL, CH_SELECTCOLUMNS, CH_UPDATESQL, CH_INSERTSQL, CH_DELETESQL,
    CH_REFRESHSQL, CH_KEYFIELDNAME, CH_CAPTIONFIELDNAME, CH_LIST_FORMNAME, CH_EDIT_FORMNAME, B_USERS
) AS
SELECT h.PK_HANDBOOK_ID, h.CH_HBNAME, h.CH_DESC, h.CH_SELECTSQL, h.CH_SELECTCOLUMNS, h.CH_UPDATESQL, h.CH_INSERTSQL,
       h.CH_DELETESQL, h.CH_REFRESHSQL, h.CH_KEYFIELDNAME, h.CH_CAPTIONFIELDNAME, h.CH_LIST_FORMNAME,
       h.CH_EDIT_FORMNAME, h.B_USERS
FROM RHANDBOOK h;

/* Stages for the stage handbook. The album-type and report editors ask it for the key field PK_ALBSTADY_ID while
   its own editor shows ID, so the key is there under both names (first and second column alike). */
CREATE VIEW RV11_ALBSTADY (ID, PK_ALBSTADY_ID, CH_ALBSTADY_S_NAME, NAME, CH_ALBSTADY_SF_NAME) AS
SELECT s.ID, s.ID, s.CH_ALBSTADY_S_NAME, s.CH_ALBSTADY_F_NAME,
       '(' || s.CH_ALBSTADY_S_NAME || ') ' || COALESCE(s.CH_ALBSTADY_F_NAME, '')
FROM RALBSTADY s;

/* Groups of colleagues with the leader's position and the parent group. */
CREATE VIEW RV11_GROUP (
    PK_GROUP_ID, CH_SNAME, CH_FNAME, FK_POS_ID, CH_POSNAME, FK_PARENTGROUP_ID, CH_PARENTGROUP_SNAME
) AS
SELECT g.PK_GROUP_ID, g.CH_SNAME, g.CH_FNAME, g.FK_POS_ID, p.CH_POSNAME, g.FK_PARENTGROUP_ID, pg.CH_SNAME
FROM RGROUP g
LEFT JOIN RPOSITION p ON p.PK_POSITION_ID = g.FK_POS_ID
LEFT JOIN RGROUP pg ON pg.PK_GROUP_ID = g.FK_PARENTGROUP_ID;

CREATE VIEW RV11_POSITION (PK_POSITION_ID, CH_POSNAME) AS
SELECT p.PK_POSITION_ID, p.CH_POSNAME
FROM RPOSITION p;

/* Report kinds (the names report templates are registered under). */
CREATE VIEW RV11_REPNAME (PK_REPNAME_ID, REPCODENAME, REPNAME, CH_DESC) AS
SELECT n.PK_REPNAME_ID, n.REPCODENAME, n.REPNAME, n.CH_DESC
FROM RREPNAME n;

CREATE VIEW RV11_OPERATION (PK_OPER_ID, CH_OPERCODE, CH_OPERNAME, CH_OPERDESC, B_OPER_AVAILABLE) AS
SELECT o.PK_OPER_ID, o.CH_OPERCODE, o.CH_OPERNAME, o.CH_OPERDESC, o.B_OPER_AVAILABLE
FROM ROPERATION o;

COMMIT WORK;
