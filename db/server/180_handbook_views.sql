/* Views of the handbooks: the catalogue itself and the lists that only the handbooks read (stages with the key
   name their callers use, groups, positions, report kinds, application operations). */

SET AUTODDL ON;

/* Every catalogue row, unfiltered: the handbook window reads the row of any code it is asked to open (also the
   rows not marked B_USERS), and the catalogue handbook edits them all. B_MAY_CHANGE and B_MAY_INSERT answer
   whether the current user holds what the handbook's procedures demand (1) or would be refused (0). */
CREATE VIEW RV11_HANDBOOKLIST (
    PK_HANDBOOK_ID, CH_HBNAME, CH_DESC, CH_SELECTSQL, CH_SELECTCOLUMNS, CH_UPDATESQL, CH_INSERTSQL, CH_DELETESQL,
    CH_REFRESHSQL, CH_KEYFIELDNAME, CH_CAPTIONFIELDNAME, CH_LIST_FORMNAME, CH_EDIT_FORMNAME, B_USERS, N_ROW_VERSION,
    B_MAY_CHANGE, B_MAY_INSERT
) AS
SELECT h.PK_HANDBOOK_ID, h.CH_HBNAME, h.CH_DESC, h.CH_SELECTSQL, h.CH_SELECTCOLUMNS, h.CH_UPDATESQL, h.CH_INSERTSQL,
       h.CH_DELETESQL, h.CH_REFRESHSQL, h.CH_KEYFIELDNAME, h.CH_CAPTIONFIELDNAME, h.CH_LIST_FORMNAME,
       h.CH_EDIT_FORMNAME, h.B_USERS, h.N_ROW_VERSION,
       CASE WHEN h.CH_CHANGE_OPERCODE IS NULL THEN 1
            WHEN h.CH_CHANGE_OPERCODE = 'ADMIN' THEN RSF_IS_ADMIN()
            ELSE RSF_CAN_I_DO(h.CH_CHANGE_OPERCODE) END,
       CASE WHEN h.CH_INSERT_OPERCODE IS NULL THEN 1
            WHEN h.CH_INSERT_OPERCODE = 'ADMIN' THEN RSF_IS_ADMIN()
            ELSE RSF_CAN_I_DO(h.CH_INSERT_OPERCODE) END
FROM RHANDBOOK h;

/* Stages for the stage handbook. The album-type and report editors ask it for the key field PK_ALBSTADY_ID while
   its own editor shows ID, so the key is there under both names (first and second column alike). */
CREATE VIEW RV11_ALBSTADY (ID, PK_ALBSTADY_ID, CH_ALBSTADY_S_NAME, NAME, CH_ALBSTADY_SF_NAME, N_ROW_VERSION) AS
SELECT s.ID, s.ID, s.CH_ALBSTADY_S_NAME, s.CH_ALBSTADY_F_NAME,
       '(' || s.CH_ALBSTADY_S_NAME || ') ' || COALESCE(s.CH_ALBSTADY_F_NAME, ''), s.N_ROW_VERSION
FROM RALBSTADY s;

/* Groups of colleagues with the leader's position and the parent group. */
CREATE VIEW RV11_GROUP (
    PK_GROUP_ID, CH_SNAME, CH_FNAME, FK_POS_ID, CH_POSNAME, FK_PARENTGROUP_ID, CH_PARENTGROUP_SNAME, N_ROW_VERSION
) AS
SELECT g.PK_GROUP_ID, g.CH_SNAME, g.CH_FNAME, g.FK_POS_ID, p.CH_POSNAME, g.FK_PARENTGROUP_ID, pg.CH_SNAME,
       g.N_ROW_VERSION
FROM RGROUP g
LEFT JOIN RPOSITION p ON p.PK_POSITION_ID = g.FK_POS_ID
LEFT JOIN RGROUP pg ON pg.PK_GROUP_ID = g.FK_PARENTGROUP_ID;

CREATE VIEW RV11_POSITION (PK_POSITION_ID, CH_POSNAME, N_ROW_VERSION) AS
SELECT p.PK_POSITION_ID, p.CH_POSNAME, p.N_ROW_VERSION
FROM RPOSITION p;

/* Report kinds (the names report templates are registered under). */
CREATE VIEW RV11_REPNAME (PK_REPNAME_ID, REPCODENAME, REPNAME, CH_DESC) AS
SELECT n.PK_REPNAME_ID, n.REPCODENAME, n.REPNAME, n.CH_DESC
FROM RREPNAME n;

CREATE VIEW RV11_OPERATION (PK_OPER_ID, CH_OPERCODE, CH_OPERNAME, CH_OPERDESC, B_OPER_AVAILABLE, N_ROW_VERSION) AS
SELECT o.PK_OPER_ID, o.CH_OPERCODE, o.CH_OPERNAME, o.CH_OPERDESC, o.B_OPER_AVAILABLE, o.N_ROW_VERSION
FROM ROPERATION o;

COMMIT WORK;
