/* Views of the core: users, the current user, roles, organisations, access letters, operations. */

SET AUTODDL ON;

/* Always exactly one row: the current user's key (null without a users row or with closed access) and whether
   the attachment acts as administrator. The register views join it to find the current user's grants, so a
   closed account sees no album and may change nothing; every other view the users' role reads joins it too and
   answers nothing unless USER_ID is set or B_ADMIN is 1. This view alone stays open: it is how a session learns
   whether it is open. */
CREATE VIEW RV11_SESSION (USER_ID, B_ADMIN, FK_ORG_ID, FK_ROLE_ID) AS
SELECT u.ID, RSF_IS_ADMIN(), u.FK_ORG_ID, u.FK_ROLE_ID
FROM RDB$DATABASE d
LEFT JOIN RUSERS u ON u.ID = RSF_CURRENT_USER_ID();

/* Users with their full name: family, first and last name, the account name when all are empty; nothing for a
   closed account. No outer joins, so that views joining it keep the freedom to start from their own table. */
CREATE VIEW RV11_USER_FULLNAME (ID, NAME, FULL_NAME, N_STATUS) AS
SELECT u.ID, u.NAME,
       COALESCE(NULLIF(TRIM(COALESCE(u.CH_FAMILY_NAME, '') || COALESCE(' ' || u.CH_FIRST_NAME, '')
                            || COALESCE(' ' || u.CH_LAST_NAME, '')), ''), u.NAME),
       u.N_STATUS
FROM RUSERS u
CROSS JOIN RV11_SESSION s
WHERE s.USER_ID IS NOT NULL OR s.B_ADMIN = 1;

/* Users with the display columns. RDB$USER: the database account of the row (the name Firebird knows the user
   by). Nothing for a closed account. */
CREATE VIEW RV_RUSERS (
    ID, NAME, FULL_NAME, RDB$USER, D_BIRTHDAY, D_DBEG, D_DEND, N_STATUS,
    CH_FAMILY_NAME, CH_FIRST_NAME, CH_LAST_NAME, F_OFF_RATE, F_NOFF_RATE, CH_EMAIL,
    FK_ROLE_ID, FK_ORG_ID, CH_ROLE_NAME_FULL, CH_ORG_S_NAME,
    FK_GROUP_ID, CH_GROUP_SNAME, B_SHOWGROUPUSERS, FK_POS_ID, CH_POSNAME, N_ROW_VERSION
) AS
SELECT u.ID, u.NAME, n.FULL_NAME, u.NAME, u.D_BIRTHDAY, u.D_DBEG, u.D_DEND, u.N_STATUS,
       u.CH_FAMILY_NAME, u.CH_FIRST_NAME, u.CH_LAST_NAME, u.F_OFF_RATE, u.F_NOFF_RATE, u.CH_EMAIL,
       u.FK_ROLE_ID, u.FK_ORG_ID, r.CH_ROLE_NAME_FULL, o.CH_ORG_S_NAME,
       u.FK_GROUP_ID, g.CH_SNAME, u.B_SHOWGROUPUSERS, u.FK_POS_ID, p.CH_POSNAME, u.N_ROW_VERSION
FROM RUSERS u
JOIN RV11_USER_FULLNAME n ON n.ID = u.ID
LEFT JOIN RROLE r ON r.PK_ROLE_ID = u.FK_ROLE_ID
LEFT JOIN RORGANIZATION o ON o.ID = u.FK_ORG_ID
LEFT JOIN RGROUP g ON g.PK_GROUP_ID = u.FK_GROUP_ID
LEFT JOIN RPOSITION p ON p.PK_POSITION_ID = u.FK_POS_ID
CROSS JOIN RV11_SESSION s
WHERE s.USER_ID IS NOT NULL OR s.B_ADMIN = 1;

/* Users offered as assignees: those with access allowed; nothing for a closed account. */
CREATE VIEW RV11_USERS (PK_USER_ID, FULL_NAME, NAME) AS
SELECT u.ID, u.FULL_NAME, u.NAME
FROM RV11_USER_FULLNAME u
CROSS JOIN RV11_SESSION s
WHERE u.N_STATUS = 1 AND (s.USER_ID IS NOT NULL OR s.B_ADMIN = 1);

/* The users row of the signed-in account (found by CURRENT_USER, so it holds after a reconnect that did not
   set the session context again). */
CREATE VIEW RV_CURUSER (PK_USER_ID, NAME, FULL_NAME, FK_ORG_ID, FK_ROLE_ID) AS
SELECT u.ID, u.NAME, n.FULL_NAME, u.FK_ORG_ID, u.FK_ROLE_ID
FROM RUSERS u
JOIN RV11_USER_FULLNAME n ON n.ID = u.ID
WHERE u.NAME = CURRENT_USER;

CREATE VIEW RV_ROLE (PK_ROLE_ID, CH_ROLE_NAME_FULL, B_ADMIN) AS
SELECT r.PK_ROLE_ID, r.CH_ROLE_NAME_FULL, r.B_ADMIN
FROM RROLE r
CROSS JOIN RV11_SESSION ses
WHERE ses.USER_ID IS NOT NULL OR ses.B_ADMIN = 1;

CREATE VIEW RV_ORGANIZATION (
    ID, CH_ORG_S_NAME, NAME, CH_ORG_PREF, CH_ORG_HEAD, CH_ORG_HEAD_NAME, N_I_OBJECT_NEXT_INUMBER,
    N_ISSUED_NEXT_INUMBER, CH_ORG_DIR_NAME, F_PERM_NEWOBJECT, FK_NEWOBJECT_ACCESSTYPE, F_PERM_NEWUSER,
    FK_NEWUSER_ACCESSTYPE, CH_SHIFRTEMPLATE_BASE, CH_SHIFRTEMPLATE_END, CH_SRO, N_ROW_VERSION
) AS
SELECT o.ID, o.CH_ORG_S_NAME, o.NAME, o.CH_ORG_PREF, o.CH_ORG_HEAD, o.CH_ORG_HEAD_NAME, o.N_I_OBJECT_NEXT_INUMBER,
       o.N_ISSUED_NEXT_INUMBER, o.CH_ORG_DIR_NAME, o.F_PERM_NEWOBJECT, o.FK_NEWOBJECT_ACCESSTYPE, o.F_PERM_NEWUSER,
       o.FK_NEWUSER_ACCESSTYPE, o.CH_SHIFRTEMPLATE_BASE, o.CH_SHIFRTEMPLATE_END, o.CH_SRO, o.N_ROW_VERSION
FROM RORGANIZATION o
CROSS JOIN RV11_SESSION ses
WHERE ses.USER_ID IS NOT NULL OR ses.B_ADMIN = 1;

CREATE VIEW RV11_ACCESSTYPE (PK_ACCESSTYPE, CH_DESCRIPTION, N_RANK) AS
SELECT a.PK_ACCESSTYPE, a.CH_DESCRIPTION, a.N_RANK
FROM RACCESSTYPE a
CROSS JOIN RV11_SESSION ses
WHERE ses.USER_ID IS NOT NULL OR ses.B_ADMIN = 1;

/* Operations of the current user's role that are available. */
CREATE VIEW RV11_OPERATIONS_USR (PK_OPER_ID, CH_OPERCODE, CH_OPERNAME, FK_PERMITION_VID, FK_ACCESSTYPE) AS
SELECT o.PK_OPER_ID, o.CH_OPERCODE, o.CH_OPERNAME, oir.FK_PERMITION_VID, oir.FK_ACCESSTYPE
FROM RV11_SESSION s
JOIN ROPERATION_INROLE oir ON oir.FK_ROLE_ID = s.FK_ROLE_ID
JOIN ROPERATION o ON o.PK_OPER_ID = oir.FK_OPER_ID
WHERE o.B_OPER_AVAILABLE = 1;

COMMIT WORK;
