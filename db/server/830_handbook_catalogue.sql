/* The handbook catalogue: one row for every handbook code the client opens.
   Conventions of the texts:
   - The select reads one view without table aliases, so that the window's conditions ("<key>=:KeyFieldValue",
     "ID=:PARAM_ID", "0=1" for a new row) can be joined to it by plain column names. Its first column is the
     key: the window positions on the first field.
   - The insert text is "select NEW_... as <key field> from P(...)": the window copies the output back into the
     row, so the new key reaches the caller. Update and delete texts name the key as OLD_<key field>.
   - Codes without an editor frame (FRM, RNM, ROL, STN) can only be listed and picked from. FRM, RNM and ROL
     have no modify texts: their rows are delivered with the database and the client relies on some by key.
   Choices where the callers disagree:
   - STD is the handbook of construction stages (main menu, album-type and report editors). Those callers ask for
     the key field PK_ALBSTADY_ID while the stage editor shows ID, so the select has both (same value, ID first).
     The profile editor's standard lookup needs standards, not stages: the catalogue has the extra code STN
     ("Стандарты", over RV06_STANDART) for it, and the profile editor has to open STN instead of STD.
   - PRF writes the profile type N_TYPE (1 profile, 2 class) through the optional ninth argument of
     RSP06_PROFILE_IUD, the eight-argument call keeps its meaning.
   - USR has its own procedure RSP11_USERS_IU with all the fields of the user editor (group, colleagues flag and
     position besides the fourteen of RSP_USERS_IU). Users are not deleted (access is closed with N_STATUS 0).
   - ORD inserts and updates through RSP01_RORDERS_IU, which returns ID and keeps the number, date, comment,
     source section and a typed customer name (FK_CONTRACTOR_ID null). The select lists every assignment when
     no FK_OBJECT_ID is given, the object's otherwise, and accepts the condition "ID=:PARAM_ID".
   - ELM lists the elements of every issue (or of FK_ISSUE_ID when given), its key field is PK_ELEMENT_ID as
     delivered, so its insert text returns NEW_ELEMENT_ID as PK_ELEMENT_ID as well. A new element needs an
     issue: without FK_ISSUE_ID the insert is refused with a message.
   - RV11_HANDBOOKLIST does not filter by B_USERS: every caller must be able to read the row of its code. */

SET AUTODDL ON;

INSERT INTO RHANDBOOK (PK_HANDBOOK_ID, CH_HBNAME, CH_DESC, CH_SELECTSQL, CH_SELECTCOLUMNS, CH_UPDATESQL,
    CH_INSERTSQL, CH_DELETESQL, CH_REFRESHSQL, CH_KEYFIELDNAME, CH_CAPTIONFIELDNAME, CH_LIST_FORMNAME,
    CH_EDIT_FORMNAME, B_USERS)
VALUES (
    /* код */ 'PKT',
    /* наименование */ 'Печатные комплекты',
    /* описание */ 'Комплекты отчетных форм для печати выпусков',
    /* select */
    'SELECT PK_PRINTKIT_ID, CH_NAME, N_WBCOPIES_COUNT, FK_ORG_ID, CH_ORG_S_NAME, N_ROW_VERSION FROM RV05_PRINTKIT ORDER BY '
    || 'CH_NAME',
    /* видимые поля */
    'PK_PRINTKIT_ID=Код;CH_NAME=Наименование;CH_ORG_S_NAME=Организация;N_WBCOPIES_COUNT=Число копий',
    /* update */
    'EXECUTE PROCEDURE RSP05_PRINTKIT_IUD(:OLD_PK_PRINTKIT_ID, :CH_NAME, :FK_ORG_ID, :N_WBCOPIES_COUNT, 0, :OLD_N_ROW_VERSION)',
    /* insert */
    'SELECT NEW_PRINTKIT_ID AS PK_PRINTKIT_ID FROM RSP05_PRINTKIT_IUD(NULL, :CH_NAME, :FK_ORG_ID, '
    || ':N_WBCOPIES_COUNT, 0)',
    /* delete */ 'EXECUTE PROCEDURE RSP05_PRINTKIT_IUD(:OLD_PK_PRINTKIT_ID, NULL, NULL, NULL, 1)',
    /* refresh */
    'SELECT PK_PRINTKIT_ID, CH_NAME, N_WBCOPIES_COUNT, FK_ORG_ID, CH_ORG_S_NAME, N_ROW_VERSION FROM RV05_PRINTKIT WHERE '
    || 'PK_PRINTKIT_ID = :OLD_PK_PRINTKIT_ID',
    /* ключ */ 'PK_PRINTKIT_ID',
    /* представление */ 'CH_NAME',
    /* форма списка */ 'TFRList',
    /* форма редактирования */ 'TFREditPKT',
    /* пользовательский */ 1);

INSERT INTO RHANDBOOK (PK_HANDBOOK_ID, CH_HBNAME, CH_DESC, CH_SELECTSQL, CH_SELECTCOLUMNS, CH_UPDATESQL,
    CH_INSERTSQL, CH_DELETESQL, CH_REFRESHSQL, CH_KEYFIELDNAME, CH_CAPTIONFIELDNAME, CH_LIST_FORMNAME,
    CH_EDIT_FORMNAME, B_USERS)
VALUES (
    /* код */ 'FRM',
    /* наименование */ 'Форматы бумаги',
    /* описание */ 'Форматы листов альбомов и отчетных форм',
    /* select */ 'SELECT PK_PAPERFORM_ID, PAPERFORM_NAME FROM RV_PAPERFORM ORDER BY PK_PAPERFORM_ID',
    /* видимые поля */ 'PK_PAPERFORM_ID=Код;PAPERFORM_NAME=Формат',
    /* update */ NULL,
    /* insert */ NULL,
    /* delete */ NULL,
    /* refresh */
    'SELECT PK_PAPERFORM_ID, PAPERFORM_NAME FROM RV_PAPERFORM WHERE PK_PAPERFORM_ID = :OLD_PK_PAPERFORM_ID',
    /* ключ */ 'PK_PAPERFORM_ID',
    /* представление */ 'PAPERFORM_NAME',
    /* форма списка */ 'TFRList',
    /* форма редактирования */ NULL,
    /* пользовательский */ 1);

INSERT INTO RHANDBOOK (PK_HANDBOOK_ID, CH_HBNAME, CH_DESC, CH_SELECTSQL, CH_SELECTCOLUMNS, CH_UPDATESQL,
    CH_INSERTSQL, CH_DELETESQL, CH_REFRESHSQL, CH_KEYFIELDNAME, CH_CAPTIONFIELDNAME, CH_LIST_FORMNAME,
    CH_EDIT_FORMNAME, B_USERS)
VALUES (
    /* код */ 'STD',
    /* наименование */ 'Стадии',
    /* описание */ 'Стадии строительства (проектирования)',
    /* select */ 'SELECT ID, PK_ALBSTADY_ID, CH_ALBSTADY_S_NAME, NAME, N_ROW_VERSION FROM RV11_ALBSTADY ORDER BY ID',
    /* видимые поля */ 'ID=Код;CH_ALBSTADY_S_NAME=Короткое наименование;NAME=Полное наименование',
    /* update */ 'EXECUTE PROCEDURE RSP11_ALBSTADY_IUD(:OLD_ID, :CH_ALBSTADY_S_NAME, :NAME, 0, :OLD_N_ROW_VERSION)',
    /* insert */
    'SELECT NEW_ALBSTADY_ID AS ID, NEW_ALBSTADY_ID AS PK_ALBSTADY_ID FROM RSP11_ALBSTADY_IUD(NULL, '
    || ':CH_ALBSTADY_S_NAME, :NAME, 0)',
    /* delete */ 'EXECUTE PROCEDURE RSP11_ALBSTADY_IUD(:OLD_ID, NULL, NULL, 1)',
    /* refresh */ 'SELECT ID, PK_ALBSTADY_ID, CH_ALBSTADY_S_NAME, NAME, N_ROW_VERSION FROM RV11_ALBSTADY WHERE ID = :OLD_ID',
    /* ключ */ 'ID',
    /* представление */ 'NAME',
    /* форма списка */ 'TFRList',
    /* форма редактирования */ 'TFREditSTD',
    /* пользовательский */ 1);

INSERT INTO RHANDBOOK (PK_HANDBOOK_ID, CH_HBNAME, CH_DESC, CH_SELECTSQL, CH_SELECTCOLUMNS, CH_UPDATESQL,
    CH_INSERTSQL, CH_DELETESQL, CH_REFRESHSQL, CH_KEYFIELDNAME, CH_CAPTIONFIELDNAME, CH_LIST_FORMNAME,
    CH_EDIT_FORMNAME, B_USERS)
VALUES (
    /* код */ 'TYP',
    /* наименование */ 'Разделы',
    /* описание */ 'Разделы (типы альбомов) по стадиям строительства',
    /* select */
    'SELECT PK_ALBTYPE_ID, CH_ALBTYPE_S_NAME, CH_ALBTYPE_F_NAME, N_ALBTYPE_PRIOR, CH_ALBTYPE_NUMBER, '
    || 'PK_ALBSTADY_ID, CH_ALBSTADY_F_NAME, CH_ALBSTADY_S_NAME, N_ROW_VERSION FROM RV_ALBUM_STADY_TYPE ORDER BY PK_ALBSTADY_ID, '
    || 'N_ALBTYPE_PRIOR',
    /* видимые поля */
    'PK_ALBTYPE_ID=Код;CH_ALBSTADY_S_NAME=Стадия;CH_ALBTYPE_S_NAME=Короткое наименование;'
    || 'CH_ALBTYPE_F_NAME=Полное наименование;N_ALBTYPE_PRIOR=Приоритет;CH_ALBTYPE_NUMBER=Номер раздела',
    /* update */
    'EXECUTE PROCEDURE RSP11_ALBTYPE_IUD(:OLD_PK_ALBTYPE_ID, :PK_ALBSTADY_ID, :CH_ALBTYPE_S_NAME, '
    || ':CH_ALBTYPE_F_NAME, :N_ALBTYPE_PRIOR, :CH_ALBTYPE_NUMBER, 0, :OLD_N_ROW_VERSION)',
    /* insert */
    'SELECT NEW_ALBTYPE_ID AS PK_ALBTYPE_ID FROM RSP11_ALBTYPE_IUD(NULL, :PK_ALBSTADY_ID, :CH_ALBTYPE_S_NAME, '
    || ':CH_ALBTYPE_F_NAME, :N_ALBTYPE_PRIOR, :CH_ALBTYPE_NUMBER, 0)',
    /* delete */ 'EXECUTE PROCEDURE RSP11_ALBTYPE_IUD(:OLD_PK_ALBTYPE_ID, NULL, NULL, NULL, NULL, NULL, 1)',
    /* refresh */
    'SELECT PK_ALBTYPE_ID, CH_ALBTYPE_S_NAME, CH_ALBTYPE_F_NAME, N_ALBTYPE_PRIOR, CH_ALBTYPE_NUMBER, '
    || 'PK_ALBSTADY_ID, CH_ALBSTADY_F_NAME, CH_ALBSTADY_S_NAME, N_ROW_VERSION FROM RV_ALBUM_STADY_TYPE WHERE PK_ALBTYPE_ID = '
    || ':OLD_PK_ALBTYPE_ID',
    /* ключ */ 'PK_ALBTYPE_ID',
    /* представление */ 'CH_ALBTYPE_S_NAME',
    /* форма списка */ 'TFRList',
    /* форма редактирования */ 'TFREditTYP',
    /* пользовательский */ 1);

INSERT INTO RHANDBOOK (PK_HANDBOOK_ID, CH_HBNAME, CH_DESC, CH_SELECTSQL, CH_SELECTCOLUMNS, CH_UPDATESQL,
    CH_INSERTSQL, CH_DELETESQL, CH_REFRESHSQL, CH_KEYFIELDNAME, CH_CAPTIONFIELDNAME, CH_LIST_FORMNAME,
    CH_EDIT_FORMNAME, B_USERS)
VALUES (
    /* код */ 'ISS',
    /* наименование */ 'Выпуски',
    /* описание */ 'Журнал регистрации изменений и комментарии к выпускам',
    /* select */
    'SELECT ID, CH_ALBUM_S_NAME, N_ISSUED_NUMBER, N_ISSUED_INUMBER, CH_COMMENT, NAME, REP_USER_FULLNAME, '
    || 'DATE_CR, DATE_ARCH, CH_BUILDING_PATH, FK_ALBUM_ID, FK_OBJECT_ID, FK_STATUS_ID, FK_ACCESSTYPE, N_ROW_VERSION FROM '
    || 'RV01_ISSUES ORDER BY N_ISSUED_INUMBER DESC',
    /* видимые поля */
    'N_ISSUED_INUMBER=Инв. №;CH_BUILDING_PATH=Объект / очередь / здание;CH_ALBUM_S_NAME=Альбом;'
    || 'N_ISSUED_NUMBER=Выпуск №;NAME=Статус;REP_USER_FULLNAME=Ответственный;DATE_CR=Создан;DATE_ARCH=В архиве с;'
    || 'CH_COMMENT=Комментарий',
    /* update */ 'EXECUTE PROCEDURE RSP01_RISSUED_COMMENT_UPD(:OLD_ID, :CH_COMMENT, :OLD_N_ROW_VERSION)',
    /* insert */ NULL,
    /* delete */ NULL,
    /* refresh */
    'SELECT ID, CH_ALBUM_S_NAME, N_ISSUED_NUMBER, N_ISSUED_INUMBER, CH_COMMENT, NAME, REP_USER_FULLNAME, '
    || 'DATE_CR, DATE_ARCH, CH_BUILDING_PATH, FK_ALBUM_ID, FK_OBJECT_ID, FK_STATUS_ID, FK_ACCESSTYPE, N_ROW_VERSION FROM '
    || 'RV01_ISSUES WHERE ID = :OLD_ID',
    /* ключ */ 'ID',
    /* представление */ 'CH_ALBUM_S_NAME',
    /* форма списка */ 'TFRList',
    /* форма редактирования */ 'TFREditISS',
    /* пользовательский */ 1);

INSERT INTO RHANDBOOK (PK_HANDBOOK_ID, CH_HBNAME, CH_DESC, CH_SELECTSQL, CH_SELECTCOLUMNS, CH_UPDATESQL,
    CH_INSERTSQL, CH_DELETESQL, CH_REFRESHSQL, CH_KEYFIELDNAME, CH_CAPTIONFIELDNAME, CH_LIST_FORMNAME,
    CH_EDIT_FORMNAME, B_USERS)
VALUES (
    /* код */ 'ORD',
    /* наименование */ 'Задания заказчика',
    /* описание */ 'Технические задания заказчика по объектам',
    /* select */
    'SELECT ID, N_ORDER_INUMBER, FK_OBJECT_ID, N_I_OBJECT_INUMBER, FK_CONTRACTOR_ID, CH_CONTRACTOR_SNAME, '
    || 'CH_COMMENT, D_DATECR, FK_ALBTYPEFROM_ID, CH_ALBTYPEFROM_S_NAME, FK_ALBTYPE_ID, CH_ALBTYPE_S_NAME, '
    || 'CH_GROUPNAMES, FK_BRANCHE_ID, FK_BUILDING_ID, FK_ALBUM_ID, ORDER_FOLDER, FK_ACCESSTYPE, N_ROW_VERSION FROM RV_RORDERS '
    || 'WHERE FK_OBJECT_ID = COALESCE(:FK_OBJECT_ID, FK_OBJECT_ID) ORDER BY N_I_OBJECT_INUMBER, N_ORDER_INUMBER',
    /* видимые поля */
    'N_I_OBJECT_INUMBER=Объект;N_ORDER_INUMBER=№ задания;D_DATECR=Дата;CH_CONTRACTOR_SNAME=Заказчик;'
    || 'CH_ALBTYPEFROM_S_NAME=От раздела;CH_ALBTYPE_S_NAME=К разделу;CH_GROUPNAMES=Группы;CH_COMMENT=Комментарий',
    /* update */
    'EXECUTE PROCEDURE RSP01_RORDERS_IU(:OLD_ID, :FK_OBJECT_ID, :FK_BRANCHE_ID, :FK_BUILDING_ID, :FK_ALBUM_ID, '
    || ':FK_CONTRACTOR_ID, :CH_CONTRACTOR_SNAME, :N_ORDER_INUMBER, :D_DATECR, :FK_ALBTYPEFROM_ID, :FK_ALBTYPE_ID, '
    || ':CH_COMMENT, :OLD_N_ROW_VERSION)',
    /* insert */
    'SELECT ID FROM RSP01_RORDERS_IU(NULL, :FK_OBJECT_ID, :FK_BRANCHE_ID, :FK_BUILDING_ID, :FK_ALBUM_ID, '
    || ':FK_CONTRACTOR_ID, :CH_CONTRACTOR_SNAME, :N_ORDER_INUMBER, :D_DATECR, :FK_ALBTYPEFROM_ID, :FK_ALBTYPE_ID, '
    || ':CH_COMMENT)',
    /* delete */ 'EXECUTE PROCEDURE RSP_DEL_RORDERS(:OLD_ID)',
    /* refresh */
    'SELECT ID, N_ORDER_INUMBER, FK_OBJECT_ID, N_I_OBJECT_INUMBER, FK_CONTRACTOR_ID, CH_CONTRACTOR_SNAME, '
    || 'CH_COMMENT, D_DATECR, FK_ALBTYPEFROM_ID, CH_ALBTYPEFROM_S_NAME, FK_ALBTYPE_ID, CH_ALBTYPE_S_NAME, '
    || 'CH_GROUPNAMES, FK_BRANCHE_ID, FK_BUILDING_ID, FK_ALBUM_ID, ORDER_FOLDER, FK_ACCESSTYPE, N_ROW_VERSION FROM RV_RORDERS '
    || 'WHERE ID = :OLD_ID',
    /* ключ */ 'ID',
    /* представление */ 'N_ORDER_INUMBER',
    /* форма списка */ 'TFRList',
    /* форма редактирования */ 'TFREditORD',
    /* пользовательский */ 1);

INSERT INTO RHANDBOOK (PK_HANDBOOK_ID, CH_HBNAME, CH_DESC, CH_SELECTSQL, CH_SELECTCOLUMNS, CH_UPDATESQL,
    CH_INSERTSQL, CH_DELETESQL, CH_REFRESHSQL, CH_KEYFIELDNAME, CH_CAPTIONFIELDNAME, CH_LIST_FORMNAME,
    CH_EDIT_FORMNAME, B_USERS)
VALUES (
    /* код */ 'GRP',
    /* наименование */ 'Группы',
    /* описание */ 'Группы коллег (подразделения) и их подчиненность',
    /* select */
    'SELECT PK_GROUP_ID, CH_SNAME, CH_FNAME, FK_POS_ID, CH_POSNAME, FK_PARENTGROUP_ID, CH_PARENTGROUP_SNAME '
    || ', N_ROW_VERSION FROM RV11_GROUP ORDER BY CH_SNAME',
    /* видимые поля */
    'PK_GROUP_ID=Код;CH_SNAME=Наименование;CH_FNAME=Полное наименование;CH_POSNAME=Должность руководителя;'
    || 'CH_PARENTGROUP_SNAME=Подгруппа группы',
    /* update */
    'EXECUTE PROCEDURE RSP11_GROUP_IUD(:OLD_PK_GROUP_ID, :CH_SNAME, :CH_FNAME, :FK_POS_ID, :FK_PARENTGROUP_ID, '
    || '0, :OLD_N_ROW_VERSION)',
    /* insert */
    'SELECT NEW_GROUP_ID AS PK_GROUP_ID FROM RSP11_GROUP_IUD(NULL, :CH_SNAME, :CH_FNAME, :FK_POS_ID, '
    || ':FK_PARENTGROUP_ID, 0)',
    /* delete */ 'EXECUTE PROCEDURE RSP11_GROUP_IUD(:OLD_PK_GROUP_ID, NULL, NULL, NULL, NULL, 1)',
    /* refresh */
    'SELECT PK_GROUP_ID, CH_SNAME, CH_FNAME, FK_POS_ID, CH_POSNAME, FK_PARENTGROUP_ID, CH_PARENTGROUP_SNAME '
    || ', N_ROW_VERSION FROM RV11_GROUP WHERE PK_GROUP_ID = :OLD_PK_GROUP_ID',
    /* ключ */ 'PK_GROUP_ID',
    /* представление */ 'CH_SNAME',
    /* форма списка */ 'TFRList',
    /* форма редактирования */ 'TFREditGRP',
    /* пользовательский */ 1);

INSERT INTO RHANDBOOK (PK_HANDBOOK_ID, CH_HBNAME, CH_DESC, CH_SELECTSQL, CH_SELECTCOLUMNS, CH_UPDATESQL,
    CH_INSERTSQL, CH_DELETESQL, CH_REFRESHSQL, CH_KEYFIELDNAME, CH_CAPTIONFIELDNAME, CH_LIST_FORMNAME,
    CH_EDIT_FORMNAME, B_USERS)
VALUES (
    /* код */ 'ORG',
    /* наименование */ 'Организации',
    /* описание */ 'Организации (наборы реквизитов пользователей)',
    /* select */
    'SELECT ID, CH_ORG_S_NAME, NAME, CH_ORG_PREF, CH_ORG_HEAD, CH_ORG_HEAD_NAME, N_I_OBJECT_NEXT_INUMBER, '
    || 'N_ISSUED_NEXT_INUMBER, CH_ORG_DIR_NAME, F_PERM_NEWOBJECT, FK_NEWOBJECT_ACCESSTYPE, F_PERM_NEWUSER, '
    || 'FK_NEWUSER_ACCESSTYPE, CH_SHIFRTEMPLATE_BASE, CH_SHIFRTEMPLATE_END, CH_SRO, N_ROW_VERSION FROM RV_ORGANIZATION ORDER BY '
    || 'CH_ORG_S_NAME',
    /* видимые поля */ 'ID=Код;CH_ORG_S_NAME=Наименование;NAME=Полное наименование;CH_ORG_PREF=Префикс',
    /* update */
    'EXECUTE PROCEDURE RSP_RORGANIZATION_IU(:OLD_ID, :CH_ORG_S_NAME, :NAME, :CH_ORG_PREF, :CH_ORG_HEAD, '
    || ':CH_ORG_HEAD_NAME, :N_I_OBJECT_NEXT_INUMBER, :N_ISSUED_NEXT_INUMBER, :CH_ORG_DIR_NAME, :F_PERM_NEWOBJECT, '
    || ':FK_NEWOBJECT_ACCESSTYPE, :F_PERM_NEWUSER, :FK_NEWUSER_ACCESSTYPE, :CH_SHIFRTEMPLATE_BASE, '
    || ':CH_SHIFRTEMPLATE_END, :CH_SRO, :OLD_N_ROW_VERSION)',
    /* insert */
    'SELECT ID FROM RSP_RORGANIZATION_IU(NULL, :CH_ORG_S_NAME, :NAME, :CH_ORG_PREF, :CH_ORG_HEAD, '
    || ':CH_ORG_HEAD_NAME, :N_I_OBJECT_NEXT_INUMBER, :N_ISSUED_NEXT_INUMBER, :CH_ORG_DIR_NAME, :F_PERM_NEWOBJECT, '
    || ':FK_NEWOBJECT_ACCESSTYPE, :F_PERM_NEWUSER, :FK_NEWUSER_ACCESSTYPE, :CH_SHIFRTEMPLATE_BASE, '
    || ':CH_SHIFRTEMPLATE_END, :CH_SRO)',
    /* delete */ NULL,
    /* refresh */
    'SELECT ID, CH_ORG_S_NAME, NAME, CH_ORG_PREF, CH_ORG_HEAD, CH_ORG_HEAD_NAME, N_I_OBJECT_NEXT_INUMBER, '
    || 'N_ISSUED_NEXT_INUMBER, CH_ORG_DIR_NAME, F_PERM_NEWOBJECT, FK_NEWOBJECT_ACCESSTYPE, F_PERM_NEWUSER, '
    || 'FK_NEWUSER_ACCESSTYPE, CH_SHIFRTEMPLATE_BASE, CH_SHIFRTEMPLATE_END, CH_SRO, N_ROW_VERSION FROM RV_ORGANIZATION WHERE ID '
    || '= :OLD_ID',
    /* ключ */ 'ID',
    /* представление */ 'CH_ORG_S_NAME',
    /* форма списка */ 'TFRList',
    /* форма редактирования */ 'TFREditORG',
    /* пользовательский */ 1);

INSERT INTO RHANDBOOK (PK_HANDBOOK_ID, CH_HBNAME, CH_DESC, CH_SELECTSQL, CH_SELECTCOLUMNS, CH_UPDATESQL,
    CH_INSERTSQL, CH_DELETESQL, CH_REFRESHSQL, CH_KEYFIELDNAME, CH_CAPTIONFIELDNAME, CH_LIST_FORMNAME,
    CH_EDIT_FORMNAME, B_USERS)
VALUES (
    /* код */ 'POS',
    /* наименование */ 'Должности',
    /* описание */ 'Должности сотрудников',
    /* select */ 'SELECT PK_POSITION_ID, CH_POSNAME, N_ROW_VERSION FROM RV11_POSITION ORDER BY CH_POSNAME',
    /* видимые поля */ 'PK_POSITION_ID=Код;CH_POSNAME=Наименование',
    /* update */ 'EXECUTE PROCEDURE RSP11_POSITION_IUD(:OLD_PK_POSITION_ID, :CH_POSNAME, 0, :OLD_N_ROW_VERSION)',
    /* insert */ 'SELECT NEW_POSITION_ID AS PK_POSITION_ID FROM RSP11_POSITION_IUD(NULL, :CH_POSNAME, 0)',
    /* delete */ 'EXECUTE PROCEDURE RSP11_POSITION_IUD(:OLD_PK_POSITION_ID, NULL, 1)',
    /* refresh */ 'SELECT PK_POSITION_ID, CH_POSNAME, N_ROW_VERSION FROM RV11_POSITION WHERE PK_POSITION_ID = :OLD_PK_POSITION_ID',
    /* ключ */ 'PK_POSITION_ID',
    /* представление */ 'CH_POSNAME',
    /* форма списка */ 'TFRList',
    /* форма редактирования */ 'TFREditPOS',
    /* пользовательский */ 1);

INSERT INTO RHANDBOOK (PK_HANDBOOK_ID, CH_HBNAME, CH_DESC, CH_SELECTSQL, CH_SELECTCOLUMNS, CH_UPDATESQL,
    CH_INSERTSQL, CH_DELETESQL, CH_REFRESHSQL, CH_KEYFIELDNAME, CH_CAPTIONFIELDNAME, CH_LIST_FORMNAME,
    CH_EDIT_FORMNAME, B_USERS)
VALUES (
    /* код */ 'RNM',
    /* наименование */ 'Наименования отчетов',
    /* описание */ 'Виды отчетных форм, под которыми регистрируются шаблоны отчетов',
    /* select */ 'SELECT PK_REPNAME_ID, REPNAME, REPCODENAME, CH_DESC FROM RV11_REPNAME ORDER BY REPNAME',
    /* видимые поля */ 'PK_REPNAME_ID=Код;REPNAME=Наименование;REPCODENAME=Кодовое имя;CH_DESC=Описание',
    /* update */ NULL,
    /* insert */ NULL,
    /* delete */ NULL,
    /* refresh */
    'SELECT PK_REPNAME_ID, REPNAME, REPCODENAME, CH_DESC FROM RV11_REPNAME WHERE PK_REPNAME_ID = '
    || ':OLD_PK_REPNAME_ID',
    /* ключ */ 'PK_REPNAME_ID',
    /* представление */ 'REPNAME',
    /* форма списка */ 'TFRList',
    /* форма редактирования */ NULL,
    /* пользовательский */ 1);

INSERT INTO RHANDBOOK (PK_HANDBOOK_ID, CH_HBNAME, CH_DESC, CH_SELECTSQL, CH_SELECTCOLUMNS, CH_UPDATESQL,
    CH_INSERTSQL, CH_DELETESQL, CH_REFRESHSQL, CH_KEYFIELDNAME, CH_CAPTIONFIELDNAME, CH_LIST_FORMNAME,
    CH_EDIT_FORMNAME, B_USERS)
VALUES (
    /* код */ 'ROL',
    /* наименование */ 'Роли',
    /* описание */ 'Роли пользователей (наборы доступных операций)',
    /* select */ 'SELECT PK_ROLE_ID, CH_ROLE_NAME_FULL, B_ADMIN FROM RV_ROLE ORDER BY CH_ROLE_NAME_FULL',
    /* видимые поля */ 'PK_ROLE_ID=Код;CH_ROLE_NAME_FULL=Роль',
    /* update */ NULL,
    /* insert */ NULL,
    /* delete */ NULL,
    /* refresh */ 'SELECT PK_ROLE_ID, CH_ROLE_NAME_FULL, B_ADMIN FROM RV_ROLE WHERE PK_ROLE_ID = :OLD_PK_ROLE_ID',
    /* ключ */ 'PK_ROLE_ID',
    /* представление */ 'CH_ROLE_NAME_FULL',
    /* форма списка */ 'TFRList',
    /* форма редактирования */ NULL,
    /* пользовательский */ 1);

INSERT INTO RHANDBOOK (PK_HANDBOOK_ID, CH_HBNAME, CH_DESC, CH_SELECTSQL, CH_SELECTCOLUMNS, CH_UPDATESQL,
    CH_INSERTSQL, CH_DELETESQL, CH_REFRESHSQL, CH_KEYFIELDNAME, CH_CAPTIONFIELDNAME, CH_LIST_FORMNAME,
    CH_EDIT_FORMNAME, B_USERS)
VALUES (
    /* код */ 'HND',
    /* наименование */ 'Справочники',
    /* описание */ 'Справочник справочников: описания всех справочников базы данных',
    /* select */
    'SELECT PK_HANDBOOK_ID, CH_HBNAME, CH_DESC, CH_SELECTSQL, CH_SELECTCOLUMNS, CH_UPDATESQL, CH_INSERTSQL, '
    || 'CH_DELETESQL, CH_REFRESHSQL, CH_KEYFIELDNAME, CH_CAPTIONFIELDNAME, CH_LIST_FORMNAME, CH_EDIT_FORMNAME, '
    || 'B_USERS, N_ROW_VERSION FROM RV11_HANDBOOKLIST ORDER BY PK_HANDBOOK_ID',
    /* видимые поля */ 'PK_HANDBOOK_ID=Код;CH_HBNAME=Наименование;CH_DESC=Описание;B_USERS=Пользовательский',
    /* update */
    'EXECUTE PROCEDURE RSP11_HANDBOOK_IU(:OLD_PK_HANDBOOK_ID, :PK_HANDBOOK_ID, :CH_HBNAME, :CH_DESC, '
    || ':CH_SELECTSQL, :CH_SELECTCOLUMNS, :CH_UPDATESQL, :CH_INSERTSQL, :CH_DELETESQL, :CH_REFRESHSQL, '
    || ':CH_KEYFIELDNAME, :CH_CAPTIONFIELDNAME, :CH_LIST_FORMNAME, :CH_EDIT_FORMNAME, :B_USERS, :OLD_N_ROW_VERSION)',
    /* insert */
    'SELECT NEW_HANDBOOK_ID AS PK_HANDBOOK_ID FROM RSP11_HANDBOOK_IU(NULL, :PK_HANDBOOK_ID, :CH_HBNAME, '
    || ':CH_DESC, :CH_SELECTSQL, :CH_SELECTCOLUMNS, :CH_UPDATESQL, :CH_INSERTSQL, :CH_DELETESQL, :CH_REFRESHSQL, '
    || ':CH_KEYFIELDNAME, :CH_CAPTIONFIELDNAME, :CH_LIST_FORMNAME, :CH_EDIT_FORMNAME, :B_USERS)',
    /* delete */ 'EXECUTE PROCEDURE RSP11_HANDBOOK_DEL(:OLD_PK_HANDBOOK_ID)',
    /* refresh */
    'SELECT PK_HANDBOOK_ID, CH_HBNAME, CH_DESC, CH_SELECTSQL, CH_SELECTCOLUMNS, CH_UPDATESQL, CH_INSERTSQL, '
    || 'CH_DELETESQL, CH_REFRESHSQL, CH_KEYFIELDNAME, CH_CAPTIONFIELDNAME, CH_LIST_FORMNAME, CH_EDIT_FORMNAME, '
    || 'B_USERS, N_ROW_VERSION FROM RV11_HANDBOOKLIST WHERE PK_HANDBOOK_ID = :OLD_PK_HANDBOOK_ID',
    /* ключ */ 'PK_HANDBOOK_ID',
    /* представление */ 'CH_HBNAME',
    /* форма списка */ 'TFRList',
    /* форма редактирования */ 'TFREditHND',
    /* пользовательский */ 0);

INSERT INTO RHANDBOOK (PK_HANDBOOK_ID, CH_HBNAME, CH_DESC, CH_SELECTSQL, CH_SELECTCOLUMNS, CH_UPDATESQL,
    CH_INSERTSQL, CH_DELETESQL, CH_REFRESHSQL, CH_KEYFIELDNAME, CH_CAPTIONFIELDNAME, CH_LIST_FORMNAME,
    CH_EDIT_FORMNAME, B_USERS)
VALUES (
    /* код */ 'USR',
    /* наименование */ 'Пользователи',
    /* описание */ 'Пользователи системы',
    /* select */
    'SELECT ID, NAME, FULL_NAME, CH_FAMILY_NAME, CH_FIRST_NAME, CH_LAST_NAME, D_BIRTHDAY, CH_EMAIL, D_DBEG, '
    || 'D_DEND, F_OFF_RATE, F_NOFF_RATE, N_STATUS, FK_ORG_ID, CH_ORG_S_NAME, FK_ROLE_ID, CH_ROLE_NAME_FULL, '
    || 'FK_GROUP_ID, CH_GROUP_SNAME, B_SHOWGROUPUSERS, FK_POS_ID, CH_POSNAME, N_ROW_VERSION FROM RV_RUSERS ORDER BY FULL_NAME',
    /* видимые поля */
    'ID=Код;NAME=Учетное имя;FULL_NAME=Пользователь;CH_ROLE_NAME_FULL=Роль;CH_ORG_S_NAME=Организация;'
    || 'CH_GROUP_SNAME=Группа;CH_POSNAME=Должность;N_STATUS=Доступ',
    /* update */
    'EXECUTE PROCEDURE RSP11_USERS_IU(:OLD_ID, :NAME, :D_BIRTHDAY, :D_DBEG, :D_DEND, :N_STATUS, '
    || ':CH_FAMILY_NAME, :CH_FIRST_NAME, :CH_LAST_NAME, :F_OFF_RATE, :F_NOFF_RATE, :CH_EMAIL, :FK_ROLE_ID, '
    || ':FK_ORG_ID, :FK_GROUP_ID, :B_SHOWGROUPUSERS, :FK_POS_ID, :OLD_N_ROW_VERSION)',
    /* insert */
    'SELECT ID FROM RSP11_USERS_IU(NULL, :NAME, :D_BIRTHDAY, :D_DBEG, :D_DEND, :N_STATUS, :CH_FAMILY_NAME, '
    || ':CH_FIRST_NAME, :CH_LAST_NAME, :F_OFF_RATE, :F_NOFF_RATE, :CH_EMAIL, :FK_ROLE_ID, :FK_ORG_ID, '
    || ':FK_GROUP_ID, :B_SHOWGROUPUSERS, :FK_POS_ID)',
    /* delete */ NULL,
    /* refresh */
    'SELECT ID, NAME, FULL_NAME, CH_FAMILY_NAME, CH_FIRST_NAME, CH_LAST_NAME, D_BIRTHDAY, CH_EMAIL, D_DBEG, '
    || 'D_DEND, F_OFF_RATE, F_NOFF_RATE, N_STATUS, FK_ORG_ID, CH_ORG_S_NAME, FK_ROLE_ID, CH_ROLE_NAME_FULL, '
    || 'FK_GROUP_ID, CH_GROUP_SNAME, B_SHOWGROUPUSERS, FK_POS_ID, CH_POSNAME, N_ROW_VERSION FROM RV_RUSERS WHERE ID = :OLD_ID',
    /* ключ */ 'ID',
    /* представление */ 'FULL_NAME',
    /* форма списка */ 'TFRList',
    /* форма редактирования */ 'TFREditUSR',
    /* пользовательский */ 0);

INSERT INTO RHANDBOOK (PK_HANDBOOK_ID, CH_HBNAME, CH_DESC, CH_SELECTSQL, CH_SELECTCOLUMNS, CH_UPDATESQL,
    CH_INSERTSQL, CH_DELETESQL, CH_REFRESHSQL, CH_KEYFIELDNAME, CH_CAPTIONFIELDNAME, CH_LIST_FORMNAME,
    CH_EDIT_FORMNAME, B_USERS)
VALUES (
    /* код */ 'OPR',
    /* наименование */ 'Операции приложения',
    /* описание */ 'Операции приложения, доступные ролям',
    /* select */
    'SELECT PK_OPER_ID, CH_OPERCODE, CH_OPERNAME, CH_OPERDESC, B_OPER_AVAILABLE, N_ROW_VERSION FROM RV11_OPERATION ORDER BY '
    || 'CH_OPERCODE',
    /* видимые поля */
    'PK_OPER_ID=Код;CH_OPERCODE=FB код операции;CH_OPERNAME=Наименование;B_OPER_AVAILABLE=Доступна',
    /* update */
    'EXECUTE PROCEDURE RSP11_OPERATION_IUD(:OLD_PK_OPER_ID, :CH_OPERCODE, :CH_OPERNAME, :CH_OPERDESC, '
    || ':B_OPER_AVAILABLE, 0, :OLD_N_ROW_VERSION)',
    /* insert */
    'SELECT NEW_OPER_ID AS PK_OPER_ID FROM RSP11_OPERATION_IUD(NULL, :CH_OPERCODE, :CH_OPERNAME, :CH_OPERDESC, '
    || ':B_OPER_AVAILABLE, 0)',
    /* delete */ 'EXECUTE PROCEDURE RSP11_OPERATION_IUD(:OLD_PK_OPER_ID, NULL, NULL, NULL, NULL, 1)',
    /* refresh */
    'SELECT PK_OPER_ID, CH_OPERCODE, CH_OPERNAME, CH_OPERDESC, B_OPER_AVAILABLE, N_ROW_VERSION FROM RV11_OPERATION WHERE '
    || 'PK_OPER_ID = :OLD_PK_OPER_ID',
    /* ключ */ 'PK_OPER_ID',
    /* представление */ 'CH_OPERNAME',
    /* форма списка */ 'TFRList',
    /* форма редактирования */ 'TFREditOPR',
    /* пользовательский */ 0);

INSERT INTO RHANDBOOK (PK_HANDBOOK_ID, CH_HBNAME, CH_DESC, CH_SELECTSQL, CH_SELECTCOLUMNS, CH_UPDATESQL,
    CH_INSERTSQL, CH_DELETESQL, CH_REFRESHSQL, CH_KEYFIELDNAME, CH_CAPTIONFIELDNAME, CH_LIST_FORMNAME,
    CH_EDIT_FORMNAME, B_USERS)
VALUES (
    /* код */ 'REP',
    /* наименование */ 'Отчеты',
    /* описание */ 'Зарегистрированные отчетные формы',
    /* select */
    'SELECT PK_REP_ID, FILENAME, PK_REPNAME_ID, REPNAME, REPCODENAME, ACTIONNAME, DATE_BEG, DATE_END, '
    || 'SUBSYSTEMLIST, PK_ALBSTADY_ID, CH_ALBSTADY_F_NAME, PK_PAPERFORM_ID, PAPERFORM_NAME, N_ROW_VERSION FROM RV_REPORTS ORDER '
    || 'BY REPNAME, DATE_BEG',
    /* видимые поля */
    'PK_REP_ID=Код;REPNAME=Наименование отчета;FILENAME=Имя файла;CH_ALBSTADY_F_NAME=Стадия;'
    || 'PAPERFORM_NAME=Формат бумаги;DATE_BEG=Применяется с;DATE_END=по;ACTIONNAME=Процедура печати',
    /* update */
    'EXECUTE PROCEDURE RSP11_REPORTS_IUD(:OLD_PK_REP_ID, :PK_REPNAME_ID, :FILENAME, :ACTIONNAME, :DATE_BEG, '
    || ':DATE_END, :SUBSYSTEMLIST, :PK_ALBSTADY_ID, :PK_PAPERFORM_ID, 0, :OLD_N_ROW_VERSION)',
    /* insert */
    'SELECT NEW_REP_ID AS PK_REP_ID FROM RSP11_REPORTS_IUD(NULL, :PK_REPNAME_ID, :FILENAME, :ACTIONNAME, '
    || ':DATE_BEG, :DATE_END, :SUBSYSTEMLIST, :PK_ALBSTADY_ID, :PK_PAPERFORM_ID, 0)',
    /* delete */
    'EXECUTE PROCEDURE RSP11_REPORTS_IUD(:OLD_PK_REP_ID, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 1)',
    /* refresh */
    'SELECT PK_REP_ID, FILENAME, PK_REPNAME_ID, REPNAME, REPCODENAME, ACTIONNAME, DATE_BEG, DATE_END, '
    || 'SUBSYSTEMLIST, PK_ALBSTADY_ID, CH_ALBSTADY_F_NAME, PK_PAPERFORM_ID, PAPERFORM_NAME, N_ROW_VERSION FROM RV_REPORTS WHERE '
    || 'PK_REP_ID = :OLD_PK_REP_ID',
    /* ключ */ 'PK_REP_ID',
    /* представление */ 'REPNAME',
    /* форма списка */ 'TFRList',
    /* форма редактирования */ 'TFREditREP',
    /* пользовательский */ 0);

INSERT INTO RHANDBOOK (PK_HANDBOOK_ID, CH_HBNAME, CH_DESC, CH_SELECTSQL, CH_SELECTCOLUMNS, CH_UPDATESQL,
    CH_INSERTSQL, CH_DELETESQL, CH_REFRESHSQL, CH_KEYFIELDNAME, CH_CAPTIONFIELDNAME, CH_LIST_FORMNAME,
    CH_EDIT_FORMNAME, B_USERS)
VALUES (
    /* код */ 'PRF',
    /* наименование */ 'Профили и классы',
    /* описание */ 'Профили (сортамент) и классы материалов элементов спецификаций',
    /* select */
    'SELECT PK_PROFILE_ID, FK_STDRT_ID, CH_STDRT_SNAME, CH_FULL_NAME, CH_SHORT_NAME, N_ORDER_NUM, F_MASS, '
    || 'F_AREA, N_TYPE, FK_TYPE_ID, CH_TYPENAME, CH_STDRT_FNAME, N_ROW_VERSION FROM RV06_PROFILE ORDER BY FK_TYPE_ID, N_ORDER_NUM',
    /* видимые поля */
    'PK_PROFILE_ID=Код;CH_TYPENAME=Тип;CH_STDRT_SNAME=Стандарт;CH_SHORT_NAME=Краткое наименование;'
    || 'CH_FULL_NAME=Полное наименование;N_ORDER_NUM=Порядковый номер;F_MASS=Масса одной единицы;F_AREA=Площадь '
    || 'окраски на 1000кг',
    /* update */
    'EXECUTE PROCEDURE RSP06_PROFILE_IUD(:OLD_PK_PROFILE_ID, :FK_STDRT_ID, :CH_FULL_NAME, :CH_SHORT_NAME, '
    || ':F_MASS, :F_AREA, :N_ORDER_NUM, 0, :N_TYPE, :OLD_N_ROW_VERSION)',
    /* insert */
    'SELECT NEW_PROFILE_ID AS PK_PROFILE_ID FROM RSP06_PROFILE_IUD(NULL, :FK_STDRT_ID, :CH_FULL_NAME, '
    || ':CH_SHORT_NAME, :F_MASS, :F_AREA, :N_ORDER_NUM, 0, :N_TYPE)',
    /* delete */ 'EXECUTE PROCEDURE RSP06_PROFILE_IUD(:OLD_PK_PROFILE_ID, NULL, NULL, NULL, NULL, NULL, NULL, 1)',
    /* refresh */
    'SELECT PK_PROFILE_ID, FK_STDRT_ID, CH_STDRT_SNAME, CH_FULL_NAME, CH_SHORT_NAME, N_ORDER_NUM, F_MASS, '
    || 'F_AREA, N_TYPE, FK_TYPE_ID, CH_TYPENAME, CH_STDRT_FNAME, N_ROW_VERSION FROM RV06_PROFILE WHERE PK_PROFILE_ID = '
    || ':OLD_PK_PROFILE_ID',
    /* ключ */ 'PK_PROFILE_ID',
    /* представление */ 'CH_SHORT_NAME',
    /* форма списка */ 'TFRList',
    /* форма редактирования */ 'TFREditPRF',
    /* пользовательский */ 1);

INSERT INTO RHANDBOOK (PK_HANDBOOK_ID, CH_HBNAME, CH_DESC, CH_SELECTSQL, CH_SELECTCOLUMNS, CH_UPDATESQL,
    CH_INSERTSQL, CH_DELETESQL, CH_REFRESHSQL, CH_KEYFIELDNAME, CH_CAPTIONFIELDNAME, CH_LIST_FORMNAME,
    CH_EDIT_FORMNAME, B_USERS)
VALUES (
    /* код */ 'STN',
    /* наименование */ 'Стандарты',
    /* описание */ 'Стандарты (нормативные документы) профилей и классов',
    /* select */
    'SELECT PK_STDRT_ID, CH_STDRT_SNAME, CH_STDRT_FNAME, B_SYSTEM, CH_DESC, N_ROW_VERSION FROM RV06_STANDART ORDER BY '
    || 'CH_STDRT_SNAME',
    /* видимые поля */
    'PK_STDRT_ID=Код;CH_STDRT_SNAME=Обозначение стандарта;CH_STDRT_FNAME=Наименование стандарта;CH_DESC=Вид',
    /* update */ 'EXECUTE PROCEDURE RSP_UPD_RSTANDART(:OLD_PK_STDRT_ID, :CH_STDRT_SNAME, :CH_STDRT_FNAME, :OLD_N_ROW_VERSION)',
    /* insert */
    'SELECT NEW_STDRT_ID AS PK_STDRT_ID FROM RSP_INS_RSTANDART(NULL, :CH_STDRT_SNAME, :CH_STDRT_FNAME)',
    /* delete */ 'EXECUTE PROCEDURE RSP_DEL_RSTANDART(:OLD_PK_STDRT_ID)',
    /* refresh */
    'SELECT PK_STDRT_ID, CH_STDRT_SNAME, CH_STDRT_FNAME, B_SYSTEM, CH_DESC, N_ROW_VERSION FROM RV06_STANDART WHERE '
    || 'PK_STDRT_ID = :OLD_PK_STDRT_ID',
    /* ключ */ 'PK_STDRT_ID',
    /* представление */ 'CH_STDRT_SNAME',
    /* форма списка */ 'TFRList',
    /* форма редактирования */ NULL,
    /* пользовательский */ 1);

/* What each handbook's procedures demand (see RHANDBOOK): the reference handbooks the operation HB_MODIFY, the
   catalogue, accounts, organisations and operations an administrator. Any signed-in user may add a standard; issue
   comments, assignments and elements follow each row's own letters. */
UPDATE RHANDBOOK SET CH_CHANGE_OPERCODE = 'HB_MODIFY', CH_INSERT_OPERCODE = 'HB_MODIFY'
WHERE PK_HANDBOOK_ID IN ('PKT', 'STD', 'TYP', 'GRP', 'POS', 'REP', 'PRF');
UPDATE RHANDBOOK SET CH_CHANGE_OPERCODE = 'HB_MODIFY' WHERE PK_HANDBOOK_ID = 'STN';
UPDATE RHANDBOOK SET CH_CHANGE_OPERCODE = 'ADMIN', CH_INSERT_OPERCODE = 'ADMIN'
WHERE PK_HANDBOOK_ID IN ('HND', 'USR', 'ORG', 'OPR');

COMMIT WORK;
