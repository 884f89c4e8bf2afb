/* The handbook catalogue: one row per handbook code. The handbook window of the client reads the row and gives
   its dataset the five statement texts (FIBPlus-style: modify texts take field names as parameters, OLD_ before a
   name for the value before the change, outputs of an insert are copied back into the fields of the same name).
   CH_SELECTCOLUMNS lists the visible columns as "FIELD=Caption" items separated by semicolons (an empty caption
   hides the field). CH_LIST_FORMNAME, CH_EDIT_FORMNAME and B_USERS are only shown and edited in the catalogue itself. */

SET AUTODDL ON;

CREATE TABLE RHANDBOOK (
    PK_HANDBOOK_ID       CHAR(3) NOT NULL,
    CH_HBNAME            VARCHAR(100) NOT NULL,
    CH_DESC              VARCHAR(255),
    CH_SELECTSQL         VARCHAR(4000),
    CH_SELECTCOLUMNS     VARCHAR(2000),
    CH_UPDATESQL         VARCHAR(4000),
    CH_INSERTSQL         VARCHAR(4000),
    CH_DELETESQL         VARCHAR(4000),
    CH_REFRESHSQL        VARCHAR(4000),
    CH_KEYFIELDNAME      VARCHAR(63),
    CH_CAPTIONFIELDNAME  VARCHAR(63),
    CH_LIST_FORMNAME     VARCHAR(63),
    CH_EDIT_FORMNAME     VARCHAR(63),
    B_USERS              BOOL DEFAULT 0 NOT NULL,
    N_ROW_VERSION        INTEGER DEFAULT 1 NOT NULL,
    /* What the server's procedures demand to change (edit, delete) and to add a row: null, nothing beyond each
       row's own rules; 'ADMIN', an administrator; else the application operation's code. The client disables what
       the server would refuse. */
    CH_CHANGE_OPERCODE   VARCHAR(63),
    CH_INSERT_OPERCODE   VARCHAR(63),
    CONSTRAINT PK_RHANDBOOK PRIMARY KEY (PK_HANDBOOK_ID),
    CONSTRAINT CHK_RHANDBOOK_CODE CHECK (PK_HANDBOOK_ID = UPPER(PK_HANDBOOK_ID) AND TRIM(PK_HANDBOOK_ID) <> '')
);

COMMENT ON TABLE RHANDBOOK IS 'Справочник справочников';
COMMENT ON COLUMN RHANDBOOK.CH_LIST_FORMNAME IS 'Класс формы списка';
COMMENT ON COLUMN RHANDBOOK.CH_EDIT_FORMNAME IS 'Класс формы редактирования';
COMMENT ON COLUMN RHANDBOOK.B_USERS IS 'Пользовательский';

COMMIT WORK;
