# Runs `talvo-host print` as a user would on the demo database: bad input is refused before
# anything is written, a confirmed Lorvanti run prints and marks the notes, and the library's
# dynamic symbols list every loose-invoice export.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(db ${WORK}/host.db)

function(run expect out_var)
  execute_process(COMMAND ${HOST} ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out TIMEOUT 120)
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

# The notes' states, numbers, first and last titles, and the company counters, as one text.
function(state out_var)
  run(ok out sql --db ${db} --csv -e
      "SELECT N.SEQUENCIAL_NOTA_SAIDA || N.SITUACAO || N.NOTA_SAIDA || ':' || (SELECT MIN(T.NUMERO_TITULO) || '/' || MAX(T.NUMERO_TITULO) FROM TALVO_FIN.TITULO_RECEBER T WHERE T.SEQUENCIAL_NOTA_SAIDA = N.SEQUENCIAL_NOTA_SAIDA) || ':' || (SELECT S.SEQUENCIA_NOTA FROM TALVO_MAT.NOTA_SAIDA_SEQUENCIA S WHERE S.CODIGO_EMPRESA = N.CODIGO_EMPRESA) X FROM TALVO_MAT.NOTA_SAIDA N WHERE N.SEQUENCIAL_NOTA_SAIDA IN (8201, 8202) ORDER BY 1")
  set(${out_var} "${out}" PARENT_SCOPE)
endfunction()

# Refused before the database is opened: it is not even created.
foreach(refusal "ex_impressao_nota_avulsa_frobnicate;8201;A biblioteca não tem a exportação de impressão ex_impressao_nota_avulsa_frobnicate"
                "ex_impressao_nota_saida_frobnicate;6612;A biblioteca não tem a exportação de impressão ex_impressao_nota_saida_frobnicate"
                "ex_impressao_nota_avulsa_lorvanti;82a1;Os identificadores das notas devem ser números separados por vírgulas: 82a1"
                "ex_impressao_nota_avulsa_lorvanti;8201,,8202;Os identificadores das notas devem ser números separados por vírgulas")
  list(GET refusal 0 name)
  list(GET refusal 1 ids)
  list(GET refusal 2 message)
  run(fails out print --db ${db} --export ${name} --ids ${ids} --confirm)
  expect_match("${out}" "${message}")
  if(EXISTS ${db})
    message(FATAL_ERROR "a refused print created the database")
  endif()
endforeach()

# Ids naming no loose invoice print nothing and write nothing; a cancelled dialog neither.
run(ok out print --db ${db} --export ex_impressao_nota_avulsa_mircosta --ids 999999)
expect_no_match("${out}" "\\|")
state(before)
expect_match("${before}" "8201N5678:1234-1/1234-2:4711\n8202N5679:5679-1/5679-1:4711")
run(ok out print --db ${db} --export ex_impressao_nota_avulsa_lorvanti --ids 8201,8202 --cancel)
expect_no_match("${out}" "page")
state(after)
if(NOT after STREQUAL before)
  message(FATAL_ERROR "a cancelled print wrote:\n${after}")
endif()

# Confirmed: both printed under their own numbers (the demo controls its forms), titles renumbered,
# the counter advanced to the last number.
run(ok out print --db ${db} --export ex_impressao_nota_avulsa_lorvanti --ids 8201,8202 --confirm)
expect_match("${out}" "=== page 1 \\(66x96\\) ===")
expect_match("${out}" "=== page 2 \\(66x96\\) ===")
expect_match("${out}" "005678")
state(after)
expect_match("${after}" "8201I5678:5678-1/5678-2:5679\n8202I5679:5679-1/5679-1:5679")

# The service form reads the owner's datasets of the notes under key 3 and marks their e-invoice.
run(ok out print --db ${db} --export ex_impressao_nota_saida_avulsa_servico_Ostrelo --ids 8208)
expect_match("${out}" "Desossa de quartos traseiros")
run(ok out sql --db ${db} --csv -e "SELECT SITUACAO FROM TALVO_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 8208")
expect_match("${out}" "^SITUACAO\nA\n$")

# The goods-and-services forms: the withheld income tax runs on from row to row.
foreach(form "ex_impressao_nota_avulsa_brisamar;72x83" "ex_impressao_nota_avulsa_ostrabel;96x175")
  list(GET form 0 name)
  list(GET form 1 size)
  run(ok out print --db ${db} --export ${name} --ids 8210 --confirm)
  expect_match("${out}" "=== page 1 \\(${size}\\) ===")
  expect_match("${out}" "Imposto de Renda Retido na Fonte 15,00")
  expect_match("${out}" "Imposto de Renda Retido na Fonte 22,50")
endforeach()

# The printer codes go to a file.
run(ok out print --db ${db} --export ex_ImpressaoNotaAvulsaVelmonte --ids 8202 --escp ${WORK}/nota.prn)
file(READ ${WORK}/nota.prn codes HEX)
string(LENGTH "${codes}" size)
if(size LESS 200)
  message(FATAL_ERROR "the printer codes were not written")
endif()

# The pages as they lie on paper go to a PDF file, a page of it for each form printed.
run(ok out print --db ${db} --export ex_impressao_nota_avulsa_lorvanti --ids 8201,8202 --confirm --pdf ${WORK}/notas.pdf)
file(READ ${WORK}/notas.pdf head LIMIT 5)
expect_match("${head}" "^%PDF-")
file(STRINGS ${WORK}/notas.pdf sheets REGEX "/Type /Page( |$)")
list(LENGTH sheets count)
if(NOT count EQUAL 2)
  message(FATAL_ERROR "expected a PDF of 2 pages, got ${count}")
endif()

# Every loose-invoice export is a dynamic symbol of the library.
execute_process(COMMAND nm -D --defined-only ${LIBRARY} OUTPUT_VARIABLE symbols RESULT_VARIABLE rc)
foreach(name ex_impressao_nota_avulsa_mircosta_pirenda ex_impressao_nota_avulsa_mircosta_calvani
             ex_impressao_nota_avulsa_lorvanti ex_impressao_nota_avulsa_lorvantinorte ex_impressao_nota_avulsa_talbrisa
             ex_impressao_nota_avulsa_mircosta ex_impressao_nota_avulsa_mircosta_continuo
             ex_impressao_nota_avulsa_mircosta_solvara ex_impressao_nota_avulsa_mircosta_oestrana
             ex_ImpressaoNotaAvulsaOstreloQuerendal ex_ImpressaoNotaAvulsaVelmonte
             ex_impressao_nota_saida_avulsa_servico_Ostrelo ex_impressao_nota_avulsa_zelmora
             ex_impressao_nota_avulsa_tolvimar ex_ImpressaoNotaAvulsaFenwa ex_impressao_nota_avulsa_pintavo
             ex_impressao_nota_avulsa_brovenza ex_ImpressaoNotaAvulsaBrovenzaNovo ex_impressao_nota_avulsa_pralinde
             ex_impressao_nota_avulsa_dravel ex_impressao_nota_avulsa_dravelkt ex_impressao_nota_avulsa_brisamar
             ex_impressao_nota_avulsa_ostrabel)
  expect_match("${symbols}" " T ${name}\n")
endforeach()
