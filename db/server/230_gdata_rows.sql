/* The delivered report fields: the variables the shipped report templates print and style by name. */

SET AUTODDL ON;

INSERT INTO RREPORTFIELD (PK_TYPE_ID, CH_VARIABLENAME, CH_FIELDNAME, CH_FIELDDESC, CH_DEF_VALUE, N_ORDER)
VALUES ('RF1', 'GIP', 'ГИП', 'Фамилия главного инженера проекта: основная надпись и титульный лист', NULL, 10);
INSERT INTO RREPORTFIELD (PK_TYPE_ID, CH_VARIABLENAME, CH_FIELDNAME, CH_FIELDDESC, CH_DEF_VALUE, N_ORDER)
VALUES ('RF2', 'NachOtd', 'Нач. отдела', 'Фамилия начальника отдела в основной надписи', NULL, 20);
INSERT INTO RREPORTFIELD (PK_TYPE_ID, CH_VARIABLENAME, CH_FIELDNAME, CH_FIELDDESC, CH_DEF_VALUE, N_ORDER)
VALUES ('RF3', 'SheetName', 'Наименование листа', 'Наименование листа общих данных в основной надписи',
        'Общие данные', 30);
INSERT INTO RREPORTFIELD (PK_TYPE_ID, CH_VARIABLENAME, CH_FIELDNAME, CH_FIELDDESC, CH_DEF_VALUE, N_ORDER)
VALUES ('RF4', 'City', 'Город', 'Город под титульным листом и обложкой, перед годом выпуска', 'Екатеринбург', 40);
INSERT INTO RREPORTFIELD (PK_TYPE_ID, CH_VARIABLENAME, CH_FIELDNAME, CH_FIELDDESC, CH_DEF_VALUE, N_ORDER)
VALUES ('RF5', 'Customer', 'Заказчик', 'Заказчик на титульном листе (пусто: заказчик объекта)', NULL, 50);

COMMIT WORK;
