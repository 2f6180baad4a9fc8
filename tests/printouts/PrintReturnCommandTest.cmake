# Runs `talvo-host print` on the demo returns as the host calls the return exports: the continuous
# dispatcher prints on the plant of the current return and marks the returns with their numbers,
# and the library's dynamic symbols list every return export.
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

function(returns out_var)
  run(out sql --db ${db} --csv -e
      "SELECT ID_DEVOLUCAO_CLIENTE || SITUACAO || NUMERO_NOTA_ENTRADA X FROM TALVO_VEN.DEVOLUCAO_CLIENTE WHERE ID_DEVOLUCAO_CLIENTE BETWEEN 8851 AND 8853 ORDER BY 1")
  set(${out_var} "${out}" PARENT_SCOPE)
endfunction()

# The current return is of company 4: both listed returns print on the Pirenda form, with the
# rural property's address, and are marked 'I' under their entry invoices' numbers.
run(out print --db ${db} --export ex_impressao_nota_devolucao_mircosta_continuo --ids 8851,8853
    --current-return 8852 --rural-property 8851)
expect_match("${out}" "=== page 1 \\(96x150\\) ===")
expect_match("${out}" "=== page 2 \\(96x150\\) ===")
expect_match("${out}" "003\\|[ ]+XX[ ]+088515")
expect_match("${out}" "Estrada do Olho d'Água km 4")
expect_match("${out}" "NOTA FISCAL Nro. 88540 EMITIDA EM: 04/12/2026")
returns(state)
expect_match("${state}" "8851I88515\n8852N\n8853I88535")

# A current return of company 3 gets the group's own 86-line form.
run(out print --db ${db} --export ex_impressao_nota_devolucao_mircosta --ids 8852 --current-return 8851)
expect_match("${out}" "=== page 1 \\(86x160\\) ===")
returns(state)
expect_match("${state}" "8852I88525")

# The long return: Pralinde, its dialog confirmed, carries it over two forms and marks it; the
# Solvara form, on a current return of company 3, carries it too.
run(out print --db ${db} --export ex_impressao_nota_devolucao_pralinde --confirm --ids 8854)
expect_match("${out}" "036\\|[ ]+A TRANSPORTAR....    1.420,00")
expect_match("${out}" "Folha 01 / 02 - Continua...")
expect_match("${out}" "=== page 2 \\(66x160\\) ===")
run(state sql --db ${db} --csv -e "SELECT SITUACAO || NUMERO_NOTA_ENTRADA X FROM TALVO_VEN.DEVOLUCAO_CLIENTE WHERE ID_DEVOLUCAO_CLIENTE = 8854")
expect_match("${state}" "I88545")
run(out print --db ${db} --export ex_impressao_nota_devolucao_mircosta_solvara --ids 8854 --current-return 8854)
expect_match("${out}" "=== page 2 \\(88x165\\) ===")
expect_match("${out}" "028\\|[ ]+DE TRANSPORTE....")

# A current return of company 6 goes to the Dravel chemical plant's form, its returned note's body
# observation among the items.
run(out print --db ${db} --export ex_impressao_nota_devolucao_dravel --confirm --ids 8855 --current-return 8855)
expect_match("${out}" "004\\|[ ]+XX[ ]+088555")
expect_match("${out}" "021\\| Produto quimico acondicionado")

# A return printed before prints again under its stored number, with the entry invoice's ICMS
# credit, and nothing is written.
run(out print --db ${db} --export ex_impressao_nota_devolucao_lorvantinorte --confirm --ids 8851)
expect_match("${out}" "002\\|[ ]+XX[ ]+88515")
expect_match("${out}" "053\\|[ ]+1202[ ]+230,00 Cr")
returns(state)
expect_match("${state}" "8851I88515\n")

# A Brovenza return is numbered from company 3's sequence, marked and its sequence advanced; the
# entry invoice's rural property gives the address.
run(out print --db ${db} --export ex_impressao_nota_devolucao_brovenza --ids 8856)
expect_match("${out}" "003\\|[ ]+X[ ]+88546")
expect_match("${out}" "Estrada do Olho d'Água km 4")
run(state sql --db ${db} --csv -e "SELECT SITUACAO || NUMERO_NOTA_ENTRADA X FROM TALVO_VEN.DEVOLUCAO_CLIENTE WHERE ID_DEVOLUCAO_CLIENTE = 8856")
expect_match("${state}" "I88546")
run(state sql --db ${db} --csv -e "SELECT SEQUENCIA_NOTA FROM TALVO_MAT.NOTA_SAIDA_SEQUENCIA WHERE CODIGO_EMPRESA = 3")
expect_match("${state}" "88546")

# Zamborile prints the long return over two forms with the owner's rural property.
run(out print --db ${db} --export ex_impressao_nota_devolucao_zamborile --ids 8854 --rural-property 8851)
expect_match("${out}" "=== page 2 \\(66x140\\) ===")
expect_match("${out}" "012\\| Estrada do Olho d'Água km 4")

# Brisamar carries the long return over three forms under the products' billing descriptions; Ostrabel,
# asking nothing, over two.
run(out print --db ${db} --export ex_impressao_nota_devolucao_brisamar --confirm --ids 8854)
expect_match("${out}" "=== page 3 \\(72x83\\) ===")
expect_match("${out}" "065\\|[ ]+Folha 01 / 03 - Continua\\.\\.\\.")
expect_match("${out}" "PICANHA BOVINA EMBALADA 1202")
run(out print --db ${db} --export ex_impressao_nota_devolucao_ostrabel --ids 8854)
expect_match("${out}" "089\\|[ ]+02 / 02")

# Pexadil prints the first returned invoice's rural property, the batches and the returned
# invoices among the items; under controlled forms the batches' movements take the entry
# invoice's number.
run(out print --db ${db} --export ex_impressao_nota_devolucao_pexadil --ids 8857)
expect_match("${out}" "=== page 1 \\(66x140\\) ===")
expect_match("${out}" "012\\| Fazenda Santa Luzia-Rodovia SP-300 km 512")
expect_match("${out}" "Manter entre 0 e 4 graus     Lotes: L261207A, L261207B")
expect_match("${out}" "DEVOLUCAO REFERENTE NF\\(s\\): 88570/88580")
expect_match("${out}" "061\\|    088575")
run(state sql --db ${db} --csv -e "SELECT SITUACAO || '/' || (SELECT MIN(DOCUMENTO) || MAX(DOCUMENTO) FROM TALVO_VEN.CONTA_CORRENTE_PRODUTO WHERE SEQUENCIAL_CONTA_CORRENTE IN (88571, 88572)) X FROM TALVO_VEN.DEVOLUCAO_CLIENTE WHERE ID_DEVOLUCAO_CLIENTE = 8857")
expect_match("${state}" "I/8857588575")

execute_process(COMMAND nm -D --defined-only ${LIBRARY} OUTPUT_VARIABLE symbols)
foreach(name ex_impressao_nota_devolucao_mircosta_pirenda ex_impressao_nota_devolucao_mircosta_calvanj
             ex_impressao_nota_devolucao_mircosta ex_impressao_nota_devolucao_mircosta_continuo
             ex_impressao_nota_devolucao_mircosta_solvara ex_impressao_nota_devolucao_mircosta_oestrana
             ex_ImpressaoNotaDevolucaoVelmonte ex_impressao_nota_devolucao_pralinde ex_impressao_nota_devolucao_tolvimar
             ex_ImpressaoNotaDevolucaoFenwa ex_impressao_nota_devolucao_dravel ex_impressao_nota_devolucao_dravelkt
             ex_impressao_nota_devolucao_lorvantinorte ex_impressao_nota_devolucao_quessa
             ex_impressao_nota_devolucao_brovenza ex_ImpressaoNotaDevolucaoBrovenzaNovo
             ex_impressao_nota_devolucao_zamborile ex_impressao_nota_devolucao_brisamar
             ex_impressao_nota_devolucao_ostrabel ex_impressao_nota_devolucao_pexadil)
  expect_match("${symbols}" " T ${name}\n")
endforeach()
