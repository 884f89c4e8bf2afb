/* Work time: the tasks of an issue with their estimates, the hours users report against them, the names offered
   for new tasks and the organisation's hours for the summary.

   Rules kept here, not in the client: tasks are listed, and hours shown, only for issues of albums the user sees
   (RV11_ALBUM_ACCESS); a task is added, changed or deleted only by a user holding at least W on its issue's album,
   never on an archived issue or object; hours are always booked in the name of the signed-in user, on a task the
   user sees, between 0 and 24 hours a report and at most 24 hours a day; a task with hours booked is not deleted,
   nor an issue with such tasks (an issue deleted takes its other tasks with it).
   The summary shows the hours of the user's organisation to holders of the operation WT_SUMMARY_ORG (and to
   administrators), the user's own hours to everybody else. */

SET AUTODDL ON;

CREATE TABLE RTASK (
    PK_TASK_ID     DM_TABLEID NOT NULL,
    FK_ISSUED_ID   DM_TABLEID NOT NULL,
    CH_TASK_NAME   VARCHAR(255) NOT NULL,
    N_PRIORITY     SMALLINT DEFAULT 5 NOT NULL,
    F_CUR_EST      NUMERIC(9, 2) DEFAULT 8 NOT NULL,
    CH_TASKDESC    VARCHAR(1024),
    N_ROW_VERSION  INTEGER DEFAULT 1 NOT NULL,
    CONSTRAINT PK_RTASK PRIMARY KEY (PK_TASK_ID),
    CONSTRAINT FK_RTASK_ISSUED FOREIGN KEY (FK_ISSUED_ID) REFERENCES RISSUED (ID),
    CONSTRAINT CHK_RTASK_EST CHECK (F_CUR_EST >= 0)
);

/* One row per report: who booked how many hours on which day, and when. */
CREATE TABLE RTASKDATE (
    PK_TASKDATE_ID  DM_TABLEID NOT NULL,
    FK_TASK_ID      DM_TABLEID NOT NULL,
    FK_USER_ID      DM_TABLEID NOT NULL,
    D_QUANT_DATE    DATE NOT NULL,
    F_TASK_QUANT    NUMERIC(9, 2) NOT NULL,
    D_DATEMOD       TIMESTAMP DEFAULT CURRENT_TIMESTAMP NOT NULL,
    CONSTRAINT PK_RTASKDATE PRIMARY KEY (PK_TASKDATE_ID),
    CONSTRAINT FK_RTASKDATE_TASK FOREIGN KEY (FK_TASK_ID) REFERENCES RTASK (PK_TASK_ID),
    CONSTRAINT FK_RTASKDATE_USER FOREIGN KEY (FK_USER_ID) REFERENCES RUSERS (ID)
);
CREATE INDEX IX_RTASKDATE_DATE ON RTASKDATE (D_QUANT_DATE);
CREATE INDEX IX_RTASKDATE_USER_DATE ON RTASKDATE (FK_USER_ID, D_QUANT_DATE);

/* Names offered for new tasks: delivered ones (no user) and those each user typed. */
CREATE TABLE RTASKNAME (
    PK_TASKNAME_ID  DM_TABLEID NOT NULL,
    CH_TASKNAME     VARCHAR(255) NOT NULL,
    FK_USER_ID      DM_TABLEID,
    CONSTRAINT PK_RTASKNAME PRIMARY KEY (PK_TASKNAME_ID),
    CONSTRAINT FK_RTASKNAME_USER FOREIGN KEY (FK_USER_ID) REFERENCES RUSERS (ID) ON DELETE CASCADE
);

CREATE SEQUENCE GEN_RTASK_ID START WITH 10000000;
CREATE SEQUENCE GEN_RTASKDATE_ID START WITH 10000000;
CREATE SEQUENCE GEN_RTASKNAME_ID START WITH 10000000;

COMMIT WORK;

INSERT INTO ROPERATION (PK_OPER_ID, CH_OPERCODE, CH_OPERNAME, CH_OPERDESC, B_OPER_AVAILABLE)
VALUES (3, 'WT_SUMMARY_ORG', 'Сводные результаты по организации',
        'Просмотр трудозатрат всех сотрудников организации в сводных результатах', 1);

INSERT INTO RTASKNAME (PK_TASKNAME_ID, CH_TASKNAME, FK_USER_ID) VALUES (1, 'Разработка чертежей', NULL);
INSERT INTO RTASKNAME (PK_TASKNAME_ID, CH_TASKNAME, FK_USER_ID) VALUES (2, 'Расчет', NULL);
INSERT INTO RTASKNAME (PK_TASKNAME_ID, CH_TASKNAME, FK_USER_ID) VALUES (3, 'Проверка', NULL);
INSERT INTO RTASKNAME (PK_TASKNAME_ID, CH_TASKNAME, FK_USER_ID) VALUES (4, 'Исправление замечаний', NULL);
INSERT INTO RTASKNAME (PK_TASKNAME_ID, CH_TASKNAME, FK_USER_ID) VALUES (5, 'Оформление', NULL);

COMMIT WORK;

/* Tasks of the issues the user sees, with the hours done (by everybody) and left. */
CREATE VIEW RV04_RTASK (
    PK_TASK_ID, FK_ISSUED_ID, CH_TASK_NAME, N_PRIORITY, F_CUR_EST, F_PASSED, F_ELAPSED, CH_TASKDESC, N_ROW_VERSION
) AS
SELECT t.PK_TASK_ID, t.FK_ISSUED_ID, t.CH_TASK_NAME, t.N_PRIORITY, t.F_CUR_EST,
       COALESCE(d.F_PASSED, 0), t.F_CUR_EST - COALESCE(d.F_PASSED, 0), t.CH_TASKDESC, t.N_ROW_VERSION
FROM RTASK t
JOIN RISSUED i ON i.ID = t.FK_ISSUED_ID
JOIN RV11_ALBUM_ACCESS v ON v.ALBUM_ID = i.FK_ALBUM_ID
LEFT JOIN (SELECT q.FK_TASK_ID, SUM(q.F_TASK_QUANT) AS F_PASSED FROM RTASKDATE q GROUP BY q.FK_TASK_ID) d
       ON d.FK_TASK_ID = t.PK_TASK_ID;

/* Per task of a visible issue and person: hours in all, the last report and the number of reports. */
CREATE VIEW RV04_TASKDATE_SUM (FK_TASK_ID, FK_USER_ID, FULL_NAME, QUANT_SUM, DATEMOD_LAST, QUANT_COUNT) AS
SELECT q.FK_TASK_ID, q.FK_USER_ID, n.FULL_NAME, SUM(q.F_TASK_QUANT), MAX(q.D_DATEMOD), COUNT(*)
FROM RTASKDATE q
JOIN RTASK t ON t.PK_TASK_ID = q.FK_TASK_ID
JOIN RISSUED i ON i.ID = t.FK_ISSUED_ID
JOIN RV11_ALBUM_ACCESS v ON v.ALBUM_ID = i.FK_ALBUM_ID
JOIN RV11_USER_FULLNAME n ON n.ID = q.FK_USER_ID
GROUP BY q.FK_TASK_ID, q.FK_USER_ID, n.FULL_NAME;

/* The names offered to the current user: the delivered ones and the user's own. */
CREATE VIEW RV04_TASKNAME_USR (PK_TASKNAME_ID, CH_TASKNAME) AS
SELECT n.PK_TASKNAME_ID, n.CH_TASKNAME
FROM RTASKNAME n
CROSS JOIN RV11_SESSION s
WHERE s.USER_ID IS NOT NULL AND (n.FK_USER_ID IS NULL OR n.FK_USER_ID = s.USER_ID);

COMMIT WORK;

SET TERM ^ ;

/* 1 when the current user may see the hours of the whole organisation in the summary: the operation
   WT_SUMMARY_ORG in the user's role, or an administrator's role, or the administrator's sign-in. */
CREATE FUNCTION RSF04_SEES_ORG_HOURS RETURNS SMALLINT AS
BEGIN
  IF (RSF_CAN_I_DO('WT_SUMMARY_ORG') = 1) THEN RETURN 1;
  IF (EXISTS (SELECT 1 FROM RV11_SESSION s JOIN RROLE r ON r.PK_ROLE_ID = s.FK_ROLE_ID
              WHERE s.USER_ID IS NOT NULL AND r.B_ADMIN = 1)) THEN
    RETURN 1;
  RETURN 0;
END^

SET TERM ; ^

COMMIT WORK;

/* One row per report on a visible album: by a user of the current user's organisation when the current user may
   see the organisation's hours, else by the current user only; nothing for a closed account. */
CREATE VIEW RV04_TASKDATECUBE_ORG (
    PK_TASKDATE_ID, D_QUANT_DATE, F_TASK_QUANT, FK_USER_ID, PK_GROUP_ID, CH_GROUP_SNAME, CH_FAMILY_NAME,
    CH_OBJECT_S_NAME, CH_BRANCHE_S_NAME, CH_BUILDING_S_NAME, CH_ALBUM_S_NAME, N_ISSUED_NUMBER, CH_TASKNAME
) AS
SELECT q.PK_TASKDATE_ID, q.D_QUANT_DATE, q.F_TASK_QUANT, q.FK_USER_ID, u.FK_GROUP_ID, g.CH_SNAME,
       COALESCE(u.CH_FAMILY_NAME, u.NAME), o.CH_OBJECT_S_NAME, br.CH_BRANCHE_S_NAME, b.CH_BUILDING_S_NAME,
       a.CH_ALBUM_S_NAME, i.N_ISSUED_NUMBER, t.CH_TASK_NAME
FROM RTASKDATE q
CROSS JOIN RV11_SESSION s
JOIN RUSERS u ON u.ID = q.FK_USER_ID
JOIN RTASK t ON t.PK_TASK_ID = q.FK_TASK_ID
JOIN RISSUED i ON i.ID = t.FK_ISSUED_ID
JOIN RV11_ALBUM_ACCESS v ON v.ALBUM_ID = i.FK_ALBUM_ID
JOIN RALBUM a ON a.ID = i.FK_ALBUM_ID
JOIN RBUILDING b ON b.ID = a.FK_BUILDING_ID
JOIN RBRANCHE br ON br.ID = b.FK_BRANCHE_ID
JOIN ROBJECT o ON o.ID = br.FK_OBJECT_ID
LEFT JOIN RGROUP g ON g.PK_GROUP_ID = u.FK_GROUP_ID
WHERE (s.USER_ID IS NOT NULL OR s.B_ADMIN = 1)
  AND (q.FK_USER_ID = s.USER_ID
       OR (RSF04_SEES_ORG_HOURS() = 1 AND (s.B_ADMIN = 1 OR u.FK_ORG_ID = s.FK_ORG_ID)));

COMMIT WORK;

SET TERM ^ ;

/* An issue goes with its tasks, but not once hours are booked on them: those hours are the organisation's record. */
CREATE TRIGGER RISSUED_BD_TASKS FOR RISSUED ACTIVE BEFORE DELETE POSITION 10 AS
BEGIN
  IF (EXISTS (SELECT 1 FROM RTASKDATE q JOIN RTASK t ON t.PK_TASK_ID = q.FK_TASK_ID
              WHERE t.FK_ISSUED_ID = OLD.ID)) THEN
    EXCEPTION REX_HAS_CHILDREN '{Удаление невозможно: по задачам выпуска внесены трудозатраты}';
  DELETE FROM RTASK t WHERE t.FK_ISSUED_ID = OLD.ID;
END^

/* The issue of a task may be changed: W on its album, neither the issue nor its object archived. */
CREATE PROCEDURE RSP04_CHECK_ISSUE_TASKS (ISSUE_ID DM_TABLEID) AS
DECLARE VARIABLE status_id DM_TABLEID;
DECLARE VARIABLE object_status DM_TABLEID;
BEGIN
  EXECUTE PROCEDURE RSP11_CHECK_ISSUE_CHANGEABLE(:ISSUE_ID) RETURNING_VALUES :status_id;
  SELECT o.FK_STATUS_ID
  FROM RISSUED i
  JOIN RALBUM a ON a.ID = i.FK_ALBUM_ID
  JOIN RBUILDING b ON b.ID = a.FK_BUILDING_ID
  JOIN RBRANCHE br ON br.ID = b.FK_BRANCHE_ID
  JOIN ROBJECT o ON o.ID = br.FK_OBJECT_ID
  WHERE i.ID = :ISSUE_ID
  INTO :object_status;
  IF (object_status = 2) THEN EXCEPTION REX_OBJECT_ARCHIVED;
END^

/* The issue of an existing task, refused unless it may be changed. */
CREATE PROCEDURE RSP04_CHECK_TASK_CHANGEABLE (TASK_ID DM_TABLEID) RETURNS (ISSUE_ID DM_TABLEID) AS
BEGIN
  SELECT t.FK_ISSUED_ID FROM RTASK t WHERE t.PK_TASK_ID = :TASK_ID INTO :ISSUE_ID;
  IF (ISSUE_ID IS NULL) THEN EXCEPTION REX_RECORD_NOT_FOUND '{Задача не найдена}';
  EXECUTE PROCEDURE RSP04_CHECK_ISSUE_TASKS(:ISSUE_ID);
END^

/* The name and estimate of a task are sound; the name is remembered among the user's names when it is new. */
CREATE PROCEDURE RSP04_CHECK_TASK_VALUES (CH_TASK_NAME VARCHAR(255), F_CUR_EST NUMERIC(9, 2), N_PRIORITY SMALLINT)
AS
DECLARE VARIABLE user_id DM_TABLEID;
BEGIN
  IF (COALESCE(TRIM(CH_TASK_NAME), '') = '') THEN EXCEPTION REX_VALUE_REQUIRED '{Не указано наименование задачи}';
  IF (F_CUR_EST IS NULL OR F_CUR_EST < 0) THEN
    EXCEPTION NOT_VALID '{Оценка задачи должна быть числом не меньше 0}';
  IF (N_PRIORITY IS NULL) THEN EXCEPTION REX_VALUE_REQUIRED '{Не указан приоритет задачи}';
  user_id = RSF_CURRENT_USER_ID();
  IF (user_id IS NOT NULL AND NOT EXISTS (SELECT 1 FROM RTASKNAME n
                                          WHERE n.CH_TASKNAME = TRIM(:CH_TASK_NAME)
                                            AND (n.FK_USER_ID IS NULL OR n.FK_USER_ID = :user_id))) THEN
    INSERT INTO RTASKNAME (PK_TASKNAME_ID, CH_TASKNAME, FK_USER_ID)
    VALUES (NEXT VALUE FOR GEN_RTASKNAME_ID, TRIM(:CH_TASK_NAME), :user_id);
END^

CREATE PROCEDURE RSP04_INS_RTASK (
    FK_ISSUED_ID  DM_TABLEID,
    CH_TASK_NAME  VARCHAR(255),
    F_CUR_EST     NUMERIC(9, 2),
    N_PRIORITY    SMALLINT,
    CH_TASKDESC   VARCHAR(1024)
) RETURNS (PK_TASK_ID DM_TABLEID) AS
BEGIN
  IF (FK_ISSUED_ID IS NULL) THEN EXCEPTION REX_VALUE_REQUIRED '{Не указан выпуск}';
  EXECUTE PROCEDURE RSP04_CHECK_ISSUE_TASKS(:FK_ISSUED_ID);
  EXECUTE PROCEDURE RSP04_CHECK_TASK_VALUES(:CH_TASK_NAME, :F_CUR_EST, :N_PRIORITY);
  PK_TASK_ID = NEXT VALUE FOR GEN_RTASK_ID;
  INSERT INTO RTASK (PK_TASK_ID, FK_ISSUED_ID, CH_TASK_NAME, N_PRIORITY, F_CUR_EST, CH_TASKDESC)
  VALUES (:PK_TASK_ID, :FK_ISSUED_ID, TRIM(:CH_TASK_NAME), :N_PRIORITY, :F_CUR_EST, NULLIF(:CH_TASKDESC, ''));
  SUSPEND;
END^

/* Changes a task; it stays in its issue. IN_ROW_VERSION: the row's N_ROW_VERSION as read (a stale one is refused). */
CREATE PROCEDURE RSP04_UPD_RTASK (
    PK_TASK_ID      DM_TABLEID,
    CH_TASK_NAME    VARCHAR(255),
    F_CUR_EST       NUMERIC(9, 2),
    N_PRIORITY      SMALLINT,
    CH_TASKDESC     VARCHAR(1024),
    IN_ROW_VERSION  INTEGER = NULL
) AS
DECLARE VARIABLE issue_id DM_TABLEID;
BEGIN
  EXECUTE PROCEDURE RSP04_CHECK_TASK_CHANGEABLE(:PK_TASK_ID) RETURNING_VALUES :issue_id;
  EXECUTE PROCEDURE RSP04_CHECK_TASK_VALUES(:CH_TASK_NAME, :F_CUR_EST, :N_PRIORITY);
  UPDATE RTASK t SET
      t.CH_TASK_NAME = TRIM(:CH_TASK_NAME), t.F_CUR_EST = :F_CUR_EST, t.N_PRIORITY = :N_PRIORITY,
      t.CH_TASKDESC = NULLIF(:CH_TASKDESC, ''), t.N_ROW_VERSION = COALESCE(:IN_ROW_VERSION, t.N_ROW_VERSION)
  WHERE t.PK_TASK_ID = :PK_TASK_ID;
END^

/* Deletes a task that nobody has booked hours on. */
CREATE PROCEDURE RSP04_DEL_RTASK (PK_TASK_ID DM_TABLEID) AS
DECLARE VARIABLE issue_id DM_TABLEID;
BEGIN
  EXECUTE PROCEDURE RSP04_CHECK_TASK_CHANGEABLE(:PK_TASK_ID) RETURNING_VALUES :issue_id;
  IF (EXISTS (SELECT 1 FROM RTASKDATE q WHERE q.FK_TASK_ID = :PK_TASK_ID)) THEN
    EXCEPTION REX_HAS_CHILDREN '{Удаление невозможно: по задаче уже внесены трудозатраты}';
  DELETE FROM RTASK t WHERE t.PK_TASK_ID = :PK_TASK_ID;
END^

/* Books hours of the signed-in user on a task of a visible issue that is not archived: more than 0 and at most 24
   a report, at most 24 a day over all tasks. Every call is one more report. The user's rule lock row (RRULE_LOCK,
   not the user's own row, which the administrator edits) is locked before the day is summed, so that two bookings
   of one user follow one another: the second sees the hours of the first, or meets the lock past the wait of its
   transaction and is told to try again. */
CREATE PROCEDURE RSP04_UPD_RTASKDATE (
    FK_TASK_ID    DM_TABLEID,
    D_QUANT_DATE  DATE,
    F_TASK_QUANT  NUMERIC(9, 2)
) AS
DECLARE VARIABLE user_id DM_TABLEID;
DECLARE VARIABLE issue_id DM_TABLEID;
DECLARE VARIABLE issue_status DM_TABLEID;
DECLARE VARIABLE object_status DM_TABLEID;
DECLARE VARIABLE day_sum NUMERIC(18, 2);
DECLARE VARIABLE taken SMALLINT;
BEGIN
  SELECT s.USER_ID FROM RV11_SESSION s INTO :user_id;
  IF (user_id IS NULL) THEN EXCEPTION REX_ACCESS_DENIED;
  SELECT t.FK_ISSUED_ID, i.FK_STATUS_ID, o.FK_STATUS_ID
  FROM RTASK t
  JOIN RISSUED i ON i.ID = t.FK_ISSUED_ID
  JOIN RV11_ALBUM_ACCESS v ON v.ALBUM_ID = i.FK_ALBUM_ID
  JOIN ROBJECT o ON o.ID = v.OBJECT_ID
  WHERE t.PK_TASK_ID = :FK_TASK_ID
  INTO :issue_id, :issue_status, :object_status;
  IF (issue_id IS NULL) THEN EXCEPTION REX_RECORD_NOT_FOUND '{Задача не найдена}';
  IF (issue_status = 3) THEN EXCEPTION REX_OBJECT_ARCHIVED '{Выпуск находится в архиве}';
  IF (object_status = 2) THEN EXCEPTION REX_OBJECT_ARCHIVED;
  IF (D_QUANT_DATE IS NULL) THEN EXCEPTION REX_VALUE_REQUIRED '{Не указана дата}';
  IF (F_TASK_QUANT IS NULL OR F_TASK_QUANT <= 0 OR F_TASK_QUANT > 24) THEN
    EXCEPTION REX_TASK_HOURS '{Количество часов должно быть больше 0 и не больше 24}';
  BEGIN
    EXECUTE PROCEDURE RSP11_LOCK_RULE('USR', :user_id) RETURNING_VALUES :taken;
    WHEN GDSCODE lock_conflict, GDSCODE update_conflict, GDSCODE deadlock DO taken = 0;
  END
  IF (taken = 0) THEN
    EXCEPTION REX_TASK_HOURS '{Данные пользователя сейчас изменяются в другом сеансе, повторите позже}';
  SELECT COALESCE(SUM(q.F_TASK_QUANT), 0) FROM RTASKDATE q
  WHERE q.FK_USER_ID = :user_id AND q.D_QUANT_DATE = :D_QUANT_DATE
  INTO :day_sum;
  IF (day_sum + F_TASK_QUANT > 24) THEN
    EXCEPTION REX_TASK_HOURS '{За один день можно внести не больше 24 часов}';
  INSERT INTO RTASKDATE (PK_TASKDATE_ID, FK_TASK_ID, FK_USER_ID, D_QUANT_DATE, F_TASK_QUANT, D_DATEMOD)
  VALUES (NEXT VALUE FOR GEN_RTASKDATE_ID, :FK_TASK_ID, :user_id, :D_QUANT_DATE, :F_TASK_QUANT, CURRENT_TIMESTAMP);
END^

SET TERM ; ^

COMMIT WORK;
