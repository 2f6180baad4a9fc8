# Runs talvo-host sql and checks its output, errors and exit codes.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(db ${WORK}/host.db)

function(run_sql expected_rc out_var err_var)
  execute_process(COMMAND ${HOST} sql --db ${db} ${ARGN}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL expected_rc)
    message(FATAL_ERROR "sql ${ARGN}: exit ${rc}, expected ${expected_rc}\n${out}\n${err}")
  endif()
  set(${out_var} "${out}" PARENT_SCOPE)
  set(${err_var} "${err}" PARENT_SCOPE)
endfunction()

function(expect_equal actual expected)
  if(NOT "${actual}" STREQUAL "${expected}")
    message(FATAL_ERROR "expected:\n${expected}\nactual:\n${actual}")
  endif()
endfunction()

# A new file gets the schema; statements end with ';', blocks with a '/' line.
file(WRITE ${WORK}/script.sql
"INSERT INTO TALVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Frigorífico, Sul');
INSERT INTO TALVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (2, 'Norte');
BEGIN
  UPDATE TALVO_FIS.EMPRESA SET RAMO_ATIVIDADE = 'FRIG' WHERE CODIGO_EMPRESA = 1;
END;
/
")
run_sql(0 out err ${WORK}/script.sql)

run_sql(0 out err --csv -e "SELECT CODIGO_EMPRESA, RAZAO_SOCIAL, RAMO_ATIVIDADE FROM TALVO_FIS.EMPRESA ORDER BY 1")
expect_equal("${out}" "CODIGO_EMPRESA,RAZAO_SOCIAL,RAMO_ATIVIDADE\n1,\"Frigorífico, Sul\",FRIG\n2,Norte,\n")

run_sql(0 out err -e "SELECT CODIGO_EMPRESA, RAZAO_SOCIAL FROM TALVO_FIS.EMPRESA WHERE CODIGO_EMPRESA = 2")
expect_equal("${out}" "CODIGO_EMPRESA RAZAO_SOCIAL\n-------------- ------------\n             2 Norte\n\n1 linha selecionada.\n")

# An error: its ORA code on standard error, a non-zero exit, and the work of the run rolled back.
file(WRITE ${WORK}/failing.sql "DELETE TALVO_FIS.EMPRESA;\nSELECT * FROM TALVO.NOPE;\n")
run_sql(1 out err ${WORK}/failing.sql)
expect_equal("${err}" "ORA-00942: table or view \"TALVO\".\"NOPE\" does not exist\n")
run_sql(0 out err --csv -e "SELECT COUNT(*) N FROM TALVO_FIS.EMPRESA")
expect_equal("${out}" "N\n2\n")

# The session has the Brazilian settings.
run_sql(0 out err --csv -e "SELECT TO_CHAR(1234.5, 'FM999G990D00') V, TO_CHAR(TO_DATE('31/01/2024') + 1, 'DD/MM/YYYY') D FROM DUAL")
expect_equal("${out}" "V,D\n\"1.234,50\",01/02/2024\n")
