/* Rows the core needs in every database. */

SET AUTODDL ON;

INSERT INTO RACCESSTYPE (PK_ACCESSTYPE, CH_DESCRIPTION, N_RANK) VALUES ('D', 'Запрет', 1);
INSERT INTO RACCESSTYPE (PK_ACCESSTYPE, CH_DESCRIPTION, N_RANK) VALUES ('R', 'Чтение', 2);
INSERT INTO RACCESSTYPE (PK_ACCESSTYPE, CH_DESCRIPTION, N_RANK) VALUES ('W', 'Изменение', 3);
INSERT INTO RACCESSTYPE (PK_ACCESSTYPE, CH_DESCRIPTION, N_RANK) VALUES ('C', 'Управление', 4);
INSERT INTO RACCESSTYPE (PK_ACCESSTYPE, CH_DESCRIPTION, N_RANK) VALUES ('F', 'Все разрешено', 5);

/* Operation codes checked on the server by RSP_CAN_I_DO. */
INSERT INTO ROPERATION (PK_OPER_ID, CH_OPERCODE, CH_OPERNAME, CH_OPERDESC, B_OPER_AVAILABLE)
VALUES (1, 'RSP_UPD_RALBUM', 'Изменение данных альбома',
        'Изменение данных выпусков альбома: таблицы нагрузок и их нагрузки', 1);
INSERT INTO ROPERATION (PK_OPER_ID, CH_OPERCODE, CH_OPERNAME, CH_OPERDESC, B_OPER_AVAILABLE)
VALUES (2, 'HB_MODIFY', 'Изменение справочников', 'Изменение справочников профилей и классов', 1);

COMMIT WORK;
