# Runs `talvo-host print` with the Pexadil export on the demo database: company 7's notes print
# on the Vastrop form and take the company's next numbers; the Grafolux form prints the products
# and services of note 8403; the library lists the exports.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(db ${WORK}/host.db)

function(run out_var)
  execute_process(COMMAND ${HOST} ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out TIMEOUT 120)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "talvo-host ${ARGN}: exit ${rc}\n${out}")
  endif()
  set(${out_var} "${out}" PARENT_SCOPE)
endfunction()

function(expect_match text pattern)
  if(NOT "${text}" MATCHES "${pattern}")
    message(FATAL_ERROR "expected to match: ${pattern}\nactual:\n${text}")
  endif()
endfunction()

run(out print --db ${db} --export ex_impressao_nota_avulsa_pexadil --ids 8401,8402 --confirm)
# Vastrop's form: the recipient on line 11, no exit mark, the carried total of note 8402.
expect_match("${out}" "=== page 3 \\(66x166\\) ===")
expect_match("${out}" "011\\| Casa de Carnes Boi Gordo")
expect_match("${out}" "037\\|                           A TRANSPORTAR....    ")
expect_match("${out}" "018\\|                           DE TRANSPORTE ..... ")
run(out sql --db ${db} --csv -e
    "SELECT N.SEQUENCIAL_NOTA_SAIDA || N.SITUACAO || N.NOTA_SAIDA || ':' || (SELECT MAX(T.NUMERO_TITULO) FROM TALVO_FIN.TITULO_RECEBER T WHERE T.SEQUENCIAL_NOTA_SAIDA = N.SEQUENCIAL_NOTA_SAIDA) || ':' || (SELECT S.SEQUENCIA_NOTA FROM TALVO_MAT.NOTA_SAIDA_SEQUENCIA S WHERE S.CODIGO_EMPRESA = N.CODIGO_EMPRESA) X FROM TALVO_MAT.NOTA_SAIDA N WHERE N.SEQUENCIAL_NOTA_SAIDA IN (8401, 8402) ORDER BY 1")
expect_match("${out}" "8401I7001:7001-3:7002\n8402I7002::7002")

run(out print --db ${db} --export ex_impressao_nota_avulsa_grafolux --ids 8403 --confirm)
expect_match("${out}" "=== page 1 \\(88x166\\) ===")
expect_match("${out}" "042\\|    Aplicacao de defensivo agricola")

execute_process(COMMAND nm -D --defined-only ${LIBRARY} OUTPUT_VARIABLE symbols)
foreach(name ex_impressao_nota_avulsa_pexadil ex_impressao_nota_avulsa_zamboril ex_impressao_nota_avulsa_ulmira
             ex_impressao_nota_avulsa_quessa ex_impressao_nota_avulsa_grafolux)
  expect_match("${symbols}" " T ${name}\n")
endforeach()
