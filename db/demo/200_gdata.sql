/* Demo general data: the sheets of the two issues of album 1 (the second changes the first), of issue 3 and of
   issue 6, bill-of-materials names, reference documents and report field values of issue 2, and report forms for the
   reference documents and the change register (no stage, no format: offered for every issue) together with an
   expired general-data form that is no longer offered. */

SET AUTODDL ON;

/* Issue 1: the first issue of КЖ1, every sheet new. */
INSERT INTO RLAYOUTS (PK_LAYOUT_ID, FK_ISSUED_ID, N_LAYOUT_NUMBER, CH_LAYOUT_SUFFIX, CH_LAYOUT_F_NAME, FK_PAPERFORM_ID,
                      N_MULTIPLICITY, FK_CHANGESTATUS, FK_REASONSTATUS, CH_LAYOUT_CHNGS, CH_COMMENT)
VALUES (1, 1, 1, NULL, 'Общие данные', 2, 1, 8, 15, NULL, NULL);
INSERT INTO RLAYOUTS (PK_LAYOUT_ID, FK_ISSUED_ID, N_LAYOUT_NUMBER, CH_LAYOUT_SUFFIX, CH_LAYOUT_F_NAME, FK_PAPERFORM_ID,
                      N_MULTIPLICITY, FK_CHANGESTATUS, FK_REASONSTATUS, CH_LAYOUT_CHNGS, CH_COMMENT)
VALUES (2, 1, 2, NULL, 'План свайного поля', 2, 1, 8, 15, NULL, NULL);
INSERT INTO RLAYOUTS (PK_LAYOUT_ID, FK_ISSUED_ID, N_LAYOUT_NUMBER, CH_LAYOUT_SUFFIX, CH_LAYOUT_F_NAME, FK_PAPERFORM_ID,
                      N_MULTIPLICITY, FK_CHANGESTATUS, FK_REASONSTATUS, CH_LAYOUT_CHNGS, CH_COMMENT)
VALUES (3, 1, 3, NULL, 'Схема расположения ростверков', 2, 1, 8, 15, NULL, NULL);

/* Issue 2: the correction of issue 1. */
INSERT INTO RLAYOUTS (PK_LAYOUT_ID, FK_ISSUED_ID, N_LAYOUT_NUMBER, CH_LAYOUT_SUFFIX, CH_LAYOUT_F_NAME, FK_PAPERFORM_ID,
                      N_MULTIPLICITY, FK_CHANGESTATUS, FK_REASONSTATUS, CH_LAYOUT_CHNGS, CH_COMMENT)
VALUES (4, 2, 1, NULL, 'Общие данные', 2, 1, 7, 14, 'Дополнены общие указания', NULL);
INSERT INTO RLAYOUTS (PK_LAYOUT_ID, FK_ISSUED_ID, N_LAYOUT_NUMBER, CH_LAYOUT_SUFFIX, CH_LAYOUT_F_NAME, FK_PAPERFORM_ID,
                      N_MULTIPLICITY, FK_CHANGESTATUS, FK_REASONSTATUS, CH_LAYOUT_CHNGS, CH_COMMENT)
VALUES (5, 2, 2, NULL, 'План свайного поля', 2, 1, 7, 14, 'Изменен шаг свай по оси 3', NULL);
INSERT INTO RLAYOUTS (PK_LAYOUT_ID, FK_ISSUED_ID, N_LAYOUT_NUMBER, CH_LAYOUT_SUFFIX, CH_LAYOUT_F_NAME, FK_PAPERFORM_ID,
                      N_MULTIPLICITY, FK_CHANGESTATUS, FK_REASONSTATUS, CH_LAYOUT_CHNGS, CH_COMMENT)
VALUES (6, 2, 3, NULL, 'Схема расположения ростверков', 2, 1, 9, 11, 'Лист заменен', NULL);
INSERT INTO RLAYOUTS (PK_LAYOUT_ID, FK_ISSUED_ID, N_LAYOUT_NUMBER, CH_LAYOUT_SUFFIX, CH_LAYOUT_F_NAME, FK_PAPERFORM_ID,
                      N_MULTIPLICITY, FK_CHANGESTATUS, FK_REASONSTATUS, CH_LAYOUT_CHNGS, CH_COMMENT)
VALUES (7, 2, 3, 'а', 'Ростверки Рм1...Рм4. Армирование', 2, 1, 8, 14, NULL, NULL);
INSERT INTO RLAYOUTS (PK_LAYOUT_ID, FK_ISSUED_ID, N_LAYOUT_NUMBER, CH_LAYOUT_SUFFIX, CH_LAYOUT_F_NAME, FK_PAPERFORM_ID,
                      N_MULTIPLICITY, FK_CHANGESTATUS, FK_REASONSTATUS, CH_LAYOUT_CHNGS, CH_COMMENT)
VALUES (8, 2, 4, NULL, 'Каркас Кр1', 1, 1, 8, 14, NULL, 'Лист формата А4');

/* Issue 3 (album КМ1): one sheet. */
INSERT INTO RLAYOUTS (PK_LAYOUT_ID, FK_ISSUED_ID, N_LAYOUT_NUMBER, CH_LAYOUT_SUFFIX, CH_LAYOUT_F_NAME, FK_PAPERFORM_ID,
                      N_MULTIPLICITY, FK_CHANGESTATUS, FK_REASONSTATUS, CH_LAYOUT_CHNGS, CH_COMMENT)
VALUES (9, 3, 1, NULL, 'Общие данные', 2, 1, 8, 15, NULL, NULL);

/* Issue 6 (the archived school, buildings hidden): two sheets. */
INSERT INTO RLAYOUTS (PK_LAYOUT_ID, FK_ISSUED_ID, N_LAYOUT_NUMBER, CH_LAYOUT_SUFFIX, CH_LAYOUT_F_NAME, FK_PAPERFORM_ID,
                      N_MULTIPLICITY, FK_CHANGESTATUS, FK_REASONSTATUS, CH_LAYOUT_CHNGS, CH_COMMENT)
VALUES (10, 6, 1, NULL, 'Общие данные', 2, 1, 8, 15, NULL, NULL);
INSERT INTO RLAYOUTS (PK_LAYOUT_ID, FK_ISSUED_ID, N_LAYOUT_NUMBER, CH_LAYOUT_SUFFIX, CH_LAYOUT_F_NAME, FK_PAPERFORM_ID,
                      N_MULTIPLICITY, FK_CHANGESTATUS, FK_REASONSTATUS, CH_LAYOUT_CHNGS, CH_COMMENT)
VALUES (11, 6, 2, NULL, 'План 1-го этажа', 2, 1, 8, 15, NULL, NULL);

INSERT INTO RLAYOUT_SPEC (PK_LSPEC_ID, FK_LAYOUT_ID, CH_SPEC_F_NAME)
VALUES (1, 3, 'Спецификация к схеме расположения ростверков');
INSERT INTO RLAYOUT_SPEC (PK_LSPEC_ID, FK_LAYOUT_ID, CH_SPEC_F_NAME)
VALUES (2, 6, 'Спецификация к схеме расположения ростверков');
INSERT INTO RLAYOUT_SPEC (PK_LSPEC_ID, FK_LAYOUT_ID, CH_SPEC_F_NAME)
VALUES (3, 8, 'Спецификация каркаса Кр1');
INSERT INTO RLAYOUT_SPEC (PK_LSPEC_ID, FK_LAYOUT_ID, CH_SPEC_F_NAME)
VALUES (4, 8, 'Ведомость расхода стали, кг');

INSERT INTO RREFDOC (PK_REFDOC_ID, FK_ISSUED_ID, CH_REFDOC_SHIFT, CH_REFDOC_NAME, N_ATTACHED)
VALUES (1, 2, 'ГОСТ 21.101-2020', 'СПДС. Основные требования к проектной и рабочей документации', 1);
INSERT INTO RREFDOC (PK_REFDOC_ID, FK_ISSUED_ID, CH_REFDOC_SHIFT, CH_REFDOC_NAME, N_ATTACHED)
VALUES (2, 2, 'СП 63.13330.2018', 'Бетонные и железобетонные конструкции. Основные положения', 1);
INSERT INTO RREFDOC (PK_REFDOC_ID, FK_ISSUED_ID, CH_REFDOC_SHIFT, CH_REFDOC_NAME, N_ATTACHED)
VALUES (3, 2, 'СП 24.13330.2021', 'Свайные фундаменты', 0);

INSERT INTO RREPORTFIELD_VALUE (FK_ISSUED_ID, FK_TYPE_ID, CH_VALUE, CH_FONTNAME, N_FONTSIZE, N_FONTSTYLE)
VALUES (2, 'RF1', 'Петров', NULL, NULL, NULL);
INSERT INTO RREPORTFIELD_VALUE (FK_ISSUED_ID, FK_TYPE_ID, CH_VALUE, CH_FONTNAME, N_FONTSIZE, N_FONTSTYLE)
VALUES (2, 'RF2', 'Смирнов', NULL, NULL, NULL);
INSERT INTO RREPORTFIELD_VALUE (FK_ISSUED_ID, FK_TYPE_ID, CH_VALUE, CH_FONTNAME, N_FONTSIZE, N_FONTSTYLE)
VALUES (1, 'RF1', 'Петров', NULL, NULL, NULL);

INSERT INTO RREPNAME (PK_REPNAME_ID, REPCODENAME, REPNAME, CH_DESC)
VALUES (111, 'btnRefDoc', 'Ведомость ссылочных и прилагаемых документов', 'Ссылочные и прилагаемые документы выпуска');
INSERT INTO RREPNAME (PK_REPNAME_ID, REPCODENAME, REPNAME, CH_DESC)
VALUES (112, 'btnChanges', 'Таблица регистрации изменений', 'Изменения листов по выпускам альбома');

INSERT INTO RREPORTS (PK_REP_ID, FK_REPNAME_ID, FILENAME, ACTIONNAME, FK_ALBSTADY_ID, FK_PAPERFORM_ID, DATE_BEG,
                      DATE_END, SUBSYSTEMLIST)
VALUES (111, 111, 'RefDocs.fr3', 'acDefaultReportPrint', NULL, NULL, DATE '2015-01-01', NULL, NULL);
INSERT INTO RREPORTS (PK_REP_ID, FK_REPNAME_ID, FILENAME, ACTIONNAME, FK_ALBSTADY_ID, FK_PAPERFORM_ID, DATE_BEG,
                      DATE_END, SUBSYSTEMLIST)
VALUES (112, 112, 'Changes.fr3', 'acDefaultReportPrint', NULL, NULL, DATE '2015-01-01', NULL, NULL);
INSERT INTO RREPORTS (PK_REP_ID, FK_REPNAME_ID, FILENAME, ACTIONNAME, FK_ALBSTADY_ID, FK_PAPERFORM_ID, DATE_BEG,
                      DATE_END, SUBSYSTEMLIST)
VALUES (113, 103, 'GenData_2014.fr3', 'acDefaultReportPrint', 2, 2, DATE '2014-01-01', DATE '2014-12-31', NULL);

/* Issue 2: text fragments of the general instructions (1, 1.1, 2), the bodies as RTF. */
INSERT INTO RISSUED_MEMO (PK_MEMO_ID, FK_ISSUED_ID, PARENT_MEMO_ID, N_ORDERNUM, N_LEVELNUM, CH_USERNUM, CH_AUTONUM,
                          CH_MEMOHEADER, B_PRINTHEADER, M_MEMOBODY)
VALUES (1, 2, NULL, 0, 0, NULL, '1', 'Общие указания', 1, '{\rtf1\ansi\ansicpg1251\deff0{\fonttbl{\f0\fswiss\fcharset204 Arial;}}\f0\fs20 \''d0\''e0\''e1\''ee\''f7\''e0\''ff \''e4\''ee\''ea\''f3\''ec\''e5\''ed\''f2\''e0\''f6\''e8\''ff \''f0\''e0\''e7\''f0\''e0\''e1\''ee\''f2\''e0\''ed\''e0 \''e2 \''f1\''ee\''ee\''f2\''e2\''e5\''f2\''f1\''f2\''e2\''e8\''e8 \''f1 \''e7\''e0\''e4\''e0\''ed\''e8\''e5\''ec \''ed\''e0 \''ef\''f0\''ee\''e5\''ea\''f2\''e8\''f0\''ee\''e2\''e0\''ed\''e8\''e5 \''e8 \''e4\''e5\''e9\''f1\''f2\''e2\''f3\''fe\''f9\''e8\''ec\''e8 \''ed\''ee\''f0\''ec\''e0\''ec\''e8.\par \''ce\''f2\''ec\''e5\''f2\''ea\''e0 0,000 \''f1\''ee\''ee\''f2\''e2\''e5\''f2\''f1\''f2\''e2\''f3\''e5\''f2 \''e0\''e1\''f1\''ee\''eb\''fe\''f2\''ed\''ee\''e9 \''ee\''f2\''ec\''e5\''f2\''ea\''e5 154,30.\par }');
INSERT INTO RISSUED_MEMO (PK_MEMO_ID, FK_ISSUED_ID, PARENT_MEMO_ID, N_ORDERNUM, N_LEVELNUM, CH_USERNUM, CH_AUTONUM,
                          CH_MEMOHEADER, B_PRINTHEADER, M_MEMOBODY)
VALUES (2, 2, 1, 1, 1, NULL, '1.1', 'Материалы', 1, '{\rtf1\ansi\ansicpg1251\deff0{\fonttbl{\f0\fswiss\fcharset204 Arial;}}\f0\fs20 \''cc\''e0\''f2\''e5\''f0\''e8\''e0\''eb\''fb \''ea\''ee\''ed\''f1\''f2\''f0\''f3\''ea\''f6\''e8\''e9 \''ef\''f0\''e8\''ed\''ff\''f2\''fb \''ef\''ee \''f2\''e0\''e1\''eb\''e8\''f6\''e5:\par \trowd\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx2500\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx6000\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx9000\pard\intbl \''dd\''eb\''e5\''ec\''e5\''ed\''f2\cell \''c1\''e5\''f2\''ee\''ed\cell \''c0\''f0\''ec\''e0\''f2\''f3\''f0\''e0\cell\row \trowd\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx2500\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx6000\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx9000\pard\intbl \''d0\''ee\''f1\''f2\''e2\''e5\''f0\''ea\''e8\cell B25 W6 F150\cell A500C\cell\row \trowd\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx2500\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx6000\clbrdrt\brdrs\clbrdrl\brdrs\clbrdrb\brdrs\clbrdrr\brdrs\cellx9000\pard\intbl \''ca\''ee\''eb\''ee\''ed\''ed\''fb\cell B30 W6 F150\cell A500C, A240\cell\row \pard \''c7\''e0\''f9\''e8\''f2\''ed\''fb\''e9 \''f1\''eb\''ee\''e9 \''e1\''e5\''f2\''ee\''ed\''e0 40 \''ec\''ec.\par }');
INSERT INTO RISSUED_MEMO (PK_MEMO_ID, FK_ISSUED_ID, PARENT_MEMO_ID, N_ORDERNUM, N_LEVELNUM, CH_USERNUM, CH_AUTONUM,
                          CH_MEMOHEADER, B_PRINTHEADER, M_MEMOBODY)
VALUES (3, 2, NULL, 2, 0, NULL, '2', 'Нагрузки', 1, '{\rtf1\ansi\ansicpg1251\deff0{\fonttbl{\f0\fswiss\fcharset204 Arial;}}\f0\fs20 \''cd\''e0\''e3\''f0\''f3\''e7\''ea\''e8 \''ed\''e0 \''ef\''e5\''f0\''e5\''ea\''f0\''fb\''f2\''e8\''ff \''ef\''f0\''e8\''ed\''ff\''f2\''fb \''ef\''ee \''d1\''cf 20.13330.2016.\par }');

/* Issue 2: a load table of the fragment "Нагрузки". */
INSERT INTO RLOADTABLE (PK_LOADTABLE_ID, CH_CAPTION, CH_PREF, CH_SUF)
VALUES (1, 'Нагрузки на перекрытие', NULL, 'Нагрузки приведены без учета собственного веса плиты.');
INSERT INTO RLOADTABLE_MEMO (PK_LTMEMO_ID, FK_MEMO_ID, FK_LOADTABLE_ID, N_ORDER) VALUES (1, 3, 1, 1);
INSERT INTO RLOADS (PK_LOAD_ID, FK_LOADTABLE_ID, CH_NAME, F_FULLVALUE, F_LOW_VALUE, N_VALUE_TYPE, F_KOEF, N_LOADTYPE,
                    F_ACC_KOEF, N_ORDER)
VALUES (1, 1, 'Пол и перегородки', 2.5, 2.5, 0, 1.2, 0, 1.0, 1);
INSERT INTO RLOADS (PK_LOAD_ID, FK_LOADTABLE_ID, CH_NAME, F_FULLVALUE, F_LOW_VALUE, N_VALUE_TYPE, F_KOEF, N_LOADTYPE,
                    F_ACC_KOEF, N_ORDER)
VALUES (2, 1, 'Полезная нагрузка', 2.0, 0.7, 0, 1.2, 2, 1.0, 2);

COMMIT WORK;
