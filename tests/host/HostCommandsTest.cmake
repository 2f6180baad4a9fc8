# Runs talvo-host's commands with good and bad input, as a user would, and checks
# what they say, their exit codes, and that a refused choice wrote nothing.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(db ${WORK}/host.db)

# Runs talvo-host with the arguments; its standard output and error, merged in the
# order written, go to `out_var`.
function(run expect out_var)
  execute_process(COMMAND ${HOST} ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out TIMEOUT 60)
  if((expect STREQUAL "ok" AND NOT rc EQUAL 0) OR (expect STREQUAL "fails" AND (rc EQUAL 0 OR NOT rc MATCHES "^[0-9]+$")))
    message(FATAL_ERROR "talvo-host ${ARGN}: exit ${rc}, expected it to be ${expect}\n${out}")
  endif()
  set(${out_var} "${out}" PARENT_SCOPE)
endfunction()

function(expect_match text pattern)
  if(NOT "${text}" MATCHES "${pattern}")
    message(FATAL_ERROR "expected to match: ${pattern}\nactual:\n${text}")
  endif()
endfunction()

function(expect_no_match text pattern)
  if("${text}" MATCHES "${pattern}")
    message(FATAL_ERROR "expected not to match: ${pattern}\nactual:\n${text}")
  endif()
endfunction()

function(session_rows out_var)
  run(ok out sql --db ${db} --csv -e "SELECT COUNT(*) N FROM TALVO.TALVO_SESSION")
  set(${out_var} "${out}" PARENT_SCOPE)
endfunction()

run(fails out frobnicate --db ${db})
expect_match("${out}" "^Comando desconhecido frobnicate ")
run(ok out --version)
expect_match("${out}" "^talvo-host [0-9]+\\.[0-9]+\\.[0-9]+\n$")

# A choice the database refuses stops demo and ui before the session rows or the library.
# (Scripts with more than one statement are files: a ';' would split a CMake argument.)
file(WRITE ${WORK}/setup.sql "INSERT INTO TALVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Sul');
INSERT INTO TALVO.USUARIO_DIREITO (USERNAME) VALUES ('OPERADOR');
")
run(ok out sql --db ${db} ${WORK}/setup.sql)
foreach(command demo ui)
  foreach(refusal "--company;9;A empresa 9 não existe no banco de dados"
                  "--user;fulano;O banco de dados não conhece o usuário FULANO"
                  "--language;4;O idioma 4 está fora de 1..3")
    list(GET refusal 0 option)
    list(GET refusal 1 value)
    list(GET refusal 2 message)
    run(fails out ${command} --db ${db} ${option} ${value})
    expect_match("${out}" "${message}")
    expect_no_match("${out}" "Carregada|Abra http|DBSync")
    session_rows(rows)
    expect_match("${rows}" "^N\n0\n$")
  endforeach()
endforeach()

# On a new file the choice is checked before the database is made: a refusal leaves no file.
foreach(command demo ui)
  foreach(refusal "--company;999;A empresa 999 não existe no banco de dados" "--language;7;O idioma 7 está fora de 1..3")
    list(GET refusal 0 option)
    list(GET refusal 1 value)
    list(GET refusal 2 message)
    run(fails out ${command} --db ${WORK}/novo.db ${option} ${value})
    expect_match("${out}" "${message}")
    foreach(left ${WORK}/novo.db ${WORK}/novo.db.new)
      if(EXISTS ${left})
        message(FATAL_ERROR "${command} ${option} ${value} left ${left} behind")
      endif()
    endforeach()
  endforeach()
endforeach()

run(fails out ui --db ${db} --port 99999)
expect_match("${out}" "--port: Value 99999 not in range 1 to 65535")
expect_no_match("${out}" "Abra http")

# --db on every command, --database kept.
run(ok out demo --database ${db} --company 1 --user talvo)
expect_match("${out}" "Empresa 1 - Sul\n")
expect_match("${out}" "LibExit")
run(ok out sql --database ${db} --csv -e "SELECT COUNT(*) N FROM TALVO_FIS.EMPRESA")
expect_match("${out}" "^N\n1\n$")

# sql: a block says it ran; a message after a result starts on its own line, after it.
file(WRITE ${WORK}/block.sql "BEGIN\n  UPDATE TALVO_FIS.EMPRESA SET RAMO_ATIVIDADE = 'FRIG';\nEND;\n/\n")
run(ok out sql --db ${db} ${WORK}/block.sql)
expect_match("${out}" "^procedimento PL/SQL concluído com sucesso\\.\n$")
file(WRITE ${WORK}/failing.sql "SELECT RAMO_ATIVIDADE FROM TALVO_FIS.EMPRESA;\nSELECT * FROM TALVO.NOPE;\n")
run(fails out sql --db ${db} ${WORK}/failing.sql)
expect_match("${out}" "^RAMO_ATIVIDADE\n--------------\nFRIG\n\n1 linha selecionada\\.\nORA-00942")

# A file that cannot hold the database is named.
run(fails out sql --db ${WORK}/none/host.db -e "SELECT 1 FROM DUAL")
expect_match("${out}" "^A pasta ${WORK}/none do arquivo de banco de dados ${WORK}/none/host.db não existe\n$")
file(WRITE ${WORK}/notes.txt "anotações\n")
foreach(command "sql;-e;SELECT 1 FROM DUAL" "demo" "ui")
  run(fails out ${command} --db ${WORK}/notes.txt)
  expect_match("${out}" "^${WORK}/notes.txt não é um arquivo de banco de dados\n$")
endforeach()
