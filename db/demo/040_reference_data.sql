/* Demo reference data the older schema can hold: a standard of the office's own, one more group and report kind.
   The delivered standards (keys below 10000000) come with the database update, the profiles and classes with the
   demo data of the updated schema (db/demo/updated). */

SET AUTODDL ON;

INSERT INTO RSTANDART (PK_STDRT_ID, CH_STDRT_SNAME, CH_STDRT_FNAME)
VALUES (10001001, 'СТО ПБВ 01-2015', 'Закладные детали. Стандарт организации');

INSERT INTO RGROUP (PK_GROUP_ID, CH_SNAME, CH_FNAME, FK_POS_ID, FK_PARENTGROUP_ID)
VALUES (3, 'КО-2', 'Группа металлических конструкций', 1, 1);

INSERT INTO RREPNAME (PK_REPNAME_ID, REPCODENAME, REPNAME, CH_DESC)
VALUES (104, 'WayBill', 'Накладная', 'Накладная на выдачу документации');

COMMIT WORK;

/* The row above took a key of the users' range itself, the generator goes on after it. */
ALTER SEQUENCE GEN_RSTANDART_ID RESTART WITH 10001001;

COMMIT WORK;
