/* Keys the client draws itself just before it posts a new row, one generator per table. Users hold no right on the
   generators (with one they could wind it back and make every later insert fail): they draw through this procedure,
   which names each generator it serves. It is made after every module's generators exist; a module whose client
   draws its own keys adds its generator here. */

SET AUTODDL ON;

SET TERM ^ ;

/* The next key of one of the generators the client draws from itself before it posts a new row. */
CREATE PROCEDURE RSP_GET_NEXT_ID (GENERATOR_NAME VARCHAR(31))
RETURNS (NEXT_ID DM_TABLEID) AS
BEGIN
  IF (RSF_CURRENT_USER_ID() IS NULL AND RSF_IS_ADMIN() = 0) THEN EXCEPTION REX_ACCESS_DENIED;
  GENERATOR_NAME = UPPER(TRIM(GENERATOR_NAME));
  IF (GENERATOR_NAME = 'GEN_RBRANCHE_ID') THEN NEXT_ID = NEXT VALUE FOR GEN_RBRANCHE_ID;
  ELSE IF (GENERATOR_NAME = 'GEN_RBUILDING_ID') THEN NEXT_ID = NEXT VALUE FOR GEN_RBUILDING_ID;
  ELSE IF (GENERATOR_NAME = 'GEN_RALBUM_ID') THEN NEXT_ID = NEXT VALUE FOR GEN_RALBUM_ID;
  ELSE IF (GENERATOR_NAME = 'GEN_RORDERS_ID') THEN NEXT_ID = NEXT VALUE FOR GEN_RORDERS_ID;
  ELSE IF (GENERATOR_NAME = 'GEN_RCONTRACTORS_ID') THEN NEXT_ID = NEXT VALUE FOR GEN_RCONTRACTORS_ID;
  ELSE IF (GENERATOR_NAME = 'GEN_RERROR_ID') THEN NEXT_ID = NEXT VALUE FOR GEN_RERROR_ID;
  ELSE EXCEPTION NOT_VALID '{Ключи этого генератора не выдаются}';
  SUSPEND;
END^

SET TERM ; ^

COMMIT WORK;
