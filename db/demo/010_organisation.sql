/* Demo organisation. New objects and new users get read access automatically. */

SET AUTODDL ON;

INSERT INTO RORGANIZATION (ID, CH_ORG_S_NAME, NAME, CH_ORG_PREF, CH_ORG_HEAD, CH_ORG_HEAD_NAME,
    N_I_OBJECT_NEXT_INUMBER, N_ISSUED_NEXT_INUMBER, CH_ORG_DIR_NAME, F_PERM_NEWOBJECT, FK_NEWOBJECT_ACCESSTYPE,
    F_PERM_NEWUSER, FK_NEWUSER_ACCESSTYPE, CH_SHIFRTEMPLATE_BASE, CH_SHIFRTEMPLATE_END, CH_SRO)
VALUES (1, 'ПБ «Варнель»', 'Общество с ограниченной ответственностью «Проектное бюро «Варнель»', 'ПБВ',
    'Генеральный директор', 'Сидоров С. С.', 1, 1, 'VARNEL', 1, 'R', 1, 'R', NULL, NULL,
    'СРО-П-123-45678');

COMMIT WORK;
