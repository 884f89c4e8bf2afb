/* Every user exception of the schema, created here and only here, in this fixed order.

   Firebird numbers exceptions in creation order (1, 2, 3, ...) and never reuses a number, so this file must be
   the first to create exceptions in a new database and new exceptions are only ever appended at the end.
   The client shows the text between the first "{" and the first "}" of the message, a procedure may raise an
   exception with its own braced text or fill the @1 placeholder with USING.

   Number 11 is the one user exception that the client's error handler raises further instead of swallowing after
   the error dialog. It is REX_SESSION_DENIED: RSP_INIT_USERCONTEXT raises it right after the connection is made
   when the signed-in account has no row in the users table (and is not an administrator) or its access is closed
   (N_STATUS 0, or today outside D_DBEG..D_DEND), passing it on makes the sign-in fail instead of leaving the user
   connected without a session context.

    1 REX_NOT_VALID              rule violation with the caller's own braced text (triggers of the update script)
    2 NOT_VALID                  invalid data (raised with its own braced text as well)
    3 REX_UNAVAILABLE_OPERATION  RSP_CAN_I_DO: the role of the user lacks the operation
    4 REX_ADMIN_REQUIRED         administrator only
    5 REX_ONLY_OWN_PASSWORD      an ordinary user changes another user's password
    6 REX_ACCESS_DENIED          no access to the record (access letter below R)
    7 REX_NO_RIGHT_CHANGE        access letter below W
    8 REX_NO_RIGHT_MANAGE        access letter below C (grants)
    9 REX_RECORD_NOT_FOUND       the key names no row
   10 REX_VALUE_REQUIRED         a required value is empty
   11 REX_SESSION_DENIED         sign-in refused (see above)
   12 REX_DUPLICATE              unique value already taken
   13 REX_HAS_CHILDREN           delete refused: dependent rows exist
   14 REX_BAD_USER_NAME          empty or invalid account name
   15 REX_BAD_PASSWORD           empty password
   16 REX_BAD_ACCESSTYPE         unknown access letter
   17 REX_BAD_TARGETTYPE         unknown kind of grant target
   18 REX_ISSUE_STATUS           the issue's status does not allow the action
   19 REX_BAD_ARC_TYPE           unknown archive kind
   20 REX_OBJECT_ARCHIVED        the object is archived
   21 REX_ERROR_STATE            documentation errors: the error's state does not allow the action
   22 REX_SOLUTION_REQUIRED      documentation errors: no answer state chosen
   23 REX_PRINTBILL_STATE        print requests: the request was already handled
   24 REX_WAYBILL_STATUS         waybills: no such status step
   25 REX_TASK_HOURS             work time: invalid number of hours
   26 REX_FILE_NOT_FOUND         file store: no such file
   27 REX_LOADTABLE_IN_USE       load tables: the table is still in use
   28 REX_ROW_CHANGED            the row was changed by another user since the caller read it (stale row version)
*/

SET AUTODDL ON;

CREATE EXCEPTION REX_NOT_VALID 'Пользовательское исключение';
CREATE EXCEPTION NOT_VALID '{Недопустимые данные}';
CREATE EXCEPTION REX_UNAVAILABLE_OPERATION '{Операция "@1" недоступна для вашей роли}';
CREATE EXCEPTION REX_ADMIN_REQUIRED '{Операция доступна только администратору}';
CREATE EXCEPTION REX_ONLY_OWN_PASSWORD '{Можно менять только свой пароль}';
CREATE EXCEPTION REX_ACCESS_DENIED '{Нет доступа}';
CREATE EXCEPTION REX_NO_RIGHT_CHANGE '{Недостаточно полномочий для изменения}';
CREATE EXCEPTION REX_NO_RIGHT_MANAGE '{Недостаточно полномочий для управления доступом}';
CREATE EXCEPTION REX_RECORD_NOT_FOUND '{Запись не найдена}';
CREATE EXCEPTION REX_VALUE_REQUIRED '{Не заполнено обязательное значение}';
CREATE EXCEPTION REX_SESSION_DENIED '{Работа в системе для пользователя @1 запрещена}';
CREATE EXCEPTION REX_DUPLICATE '{Такая запись уже существует}';
CREATE EXCEPTION REX_HAS_CHILDREN '{Удаление невозможно: есть подчиненные записи}';
CREATE EXCEPTION REX_BAD_USER_NAME '{Недопустимое учетное имя}';
CREATE EXCEPTION REX_BAD_PASSWORD '{Пароль не может быть пустым}';
CREATE EXCEPTION REX_BAD_ACCESSTYPE '{Неизвестный вид полномочий}';
CREATE EXCEPTION REX_BAD_TARGETTYPE '{Неизвестный вид объекта полномочий}';
CREATE EXCEPTION REX_ISSUE_STATUS '{Действие недопустимо при текущем статусе выпуска}';
CREATE EXCEPTION REX_BAD_ARC_TYPE '{Неизвестный вид архивации}';
CREATE EXCEPTION REX_OBJECT_ARCHIVED '{Объект находится в архиве}';
CREATE EXCEPTION REX_ERROR_STATE '{Действие недопустимо при текущем состоянии замечания}';
CREATE EXCEPTION REX_SOLUTION_REQUIRED '{Не выбран вариант ответа}';
CREATE EXCEPTION REX_PRINTBILL_STATE '{Заявка на печать уже обработана}';
CREATE EXCEPTION REX_WAYBILL_STATUS '{Недопустимая смена статуса накладной}';
CREATE EXCEPTION REX_TASK_HOURS '{Недопустимое количество часов}';
CREATE EXCEPTION REX_FILE_NOT_FOUND '{Файл не найден}';
CREATE EXCEPTION REX_LOADTABLE_IN_USE '{Таблица нагрузок используется}';
CREATE EXCEPTION REX_ROW_CHANGED
    '{Запись одновременно изменена другим пользователем. Обновите данные и повторите операцию}';

COMMIT WORK;

/* Refuse to go on when the numbering is not the one documented above (exceptions created earlier by
   something else would shift it, and the client would pass on the wrong exception). */
SET TERM ^ ;
EXECUTE BLOCK AS
BEGIN
  IF (NOT EXISTS (SELECT 1 FROM RDB$EXCEPTIONS
                  WHERE RDB$EXCEPTION_NAME = 'REX_SESSION_DENIED' AND RDB$EXCEPTION_NUMBER = 11)
      OR NOT EXISTS (SELECT 1 FROM RDB$EXCEPTIONS
                     WHERE RDB$EXCEPTION_NAME = 'REX_ROW_CHANGED' AND RDB$EXCEPTION_NUMBER = 28)) THEN
    EXCEPTION REX_NOT_VALID '{Нумерация исключений базы данных нарушена: REX_SESSION_DENIED должно иметь номер 11}';
END^
SET TERM ; ^

COMMIT WORK;
