/* Demo roles, positions, groups and users. VNADMIN is the administrator (RDB$ADMIN in this database), IVANOV an
   ordinary designer. No server accounts are created here: the embedded engine does not check passwords, and
   tests that need real accounts create them on their own server. */

SET AUTODDL ON;

INSERT INTO RROLE (PK_ROLE_ID, CH_ROLE_NAME_FULL, B_ADMIN) VALUES (1, 'Администратор', 1);
INSERT INTO RROLE (PK_ROLE_ID, CH_ROLE_NAME_FULL, B_ADMIN) VALUES (2, 'Проектировщик', 0);
INSERT INTO RROLE (PK_ROLE_ID, CH_ROLE_NAME_FULL, B_ADMIN) VALUES (3, 'Главный инженер проекта', 0);

INSERT INTO RPOSITION (PK_POSITION_ID, CH_POSNAME) VALUES (1, 'Руководитель группы');
INSERT INTO RPOSITION (PK_POSITION_ID, CH_POSNAME) VALUES (2, 'Инженер-конструктор');

INSERT INTO RGROUP (PK_GROUP_ID, CH_SNAME, CH_FNAME, FK_POS_ID, FK_PARENTGROUP_ID)
VALUES (1, 'КО', 'Конструкторский отдел', 1, NULL);
INSERT INTO RGROUP (PK_GROUP_ID, CH_SNAME, CH_FNAME, FK_POS_ID, FK_PARENTGROUP_ID)
VALUES (2, 'КО-1', 'Группа железобетонных конструкций', 1, 1);

INSERT INTO RUSERS (ID, NAME, CH_FAMILY_NAME, CH_FIRST_NAME, CH_LAST_NAME, CH_EMAIL, D_DBEG, N_STATUS,
                    FK_ORG_ID, FK_ROLE_ID, FK_GROUP_ID, FK_POS_ID)
VALUES (1, 'VNADMIN', 'Администратор', 'системы', NULL, 'admin@varnel.example', DATE '2015-01-01', 1,
        1, 1, NULL, NULL);
INSERT INTO RUSERS (ID, NAME, CH_FAMILY_NAME, CH_FIRST_NAME, CH_LAST_NAME, CH_EMAIL, D_DBEG, N_STATUS,
                    FK_ORG_ID, FK_ROLE_ID, FK_GROUP_ID, FK_POS_ID, F_OFF_RATE)
VALUES (2, 'IVANOV', 'Иванов', 'Иван', 'Иванович', 'ivanov@varnel.example', DATE '2015-01-01', 1,
        1, 2, 2, 2, 1.00);

/* The designer's role may change album data (load tables). */
INSERT INTO ROPERATION_INROLE (PK_OPERINROLE_ID, FK_OPER_ID, FK_ROLE_ID, FK_PERMITION_VID, FK_ACCESSTYPE)
VALUES (1, 1, 2, 'ALB', 'W');
INSERT INTO ROPERATION_INROLE (PK_OPERINROLE_ID, FK_OPER_ID, FK_ROLE_ID, FK_PERMITION_VID, FK_ACCESSTYPE)
VALUES (2, 1, 3, 'ALB', 'W');
INSERT INTO ROPERATION_INROLE (PK_OPERINROLE_ID, FK_OPER_ID, FK_ROLE_ID, FK_PERMITION_VID, FK_ACCESSTYPE)
VALUES (3, 2, 3, NULL, 'W');

COMMIT WORK;

GRANT VN_USERS TO USER VNADMIN;
GRANT VN_USERS TO USER IVANOV;
GRANT RDB$ADMIN TO USER VNADMIN;

COMMIT WORK;
