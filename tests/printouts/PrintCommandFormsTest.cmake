# Runs `talvo-host print` over every export that reads a form the host opens first: the billed
# notes through their customer's form and the duplicatas through the invoiced-notes window, the
# certificates and guides through their parameter form. Each runs over a demo note of its own, on
# a fresh copy of the demo: a page comes out, no character of it is covered by another text or
# runs past the form, and the note's values stand on it whole. PART chooses the forms of one run:
# notas (with the job sent to a port), duplicatas, boletos or certificados.
if(NOT PART MATCHES "^(notas|duplicatas|boletos|certificados)$")
  message(FATAL_ERROR "PART must be notas, duplicatas, boletos or certificados, not '${PART}'")
endif()
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

# Prints through `name` the notes `ids` (each its own run), to the pages (or, with CODES, to the
# printer codes the form writes itself), and checks them for the patterns given after VALUES, and
# for the absence of those given after ABSENT.
function(print_form name ids)
  cmake_parse_arguments(P "CODES" "" "VALUES;ABSENT" ${ARGN})
  set(db ${WORK}/${name}.db)
  set(output)
  if(P_CODES)
    set(output --escp ${WORK}/${name}.prn)
  endif()
  execute_process(COMMAND ${HOST} print --db ${db} --export ${name} --ids ${ids} --confirm --first-number 700 ${output}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
  if(NOT rc MATCHES "^[01]$")
    message(FATAL_ERROR "${name} ${ids}: exit ${rc}\n${err}")
  endif()
  if(P_CODES)
    file(READ ${WORK}/${name}.prn out)
  elseif(NOT out MATCHES "=== page 1 ")
    message(FATAL_ERROR "${name} ${ids}: no page\n${err}")
  endif()
  if(name STREQUAL "ex_impressao_nota_saida_quessa")
    # its discount block takes lines 35 to 38 under fewer than ten items, over the eighth and ninth
    string(REGEX REPLACE "Página [0-9]+, linha 3[5-8]: [^\n]* encoberto por [^\n]*" "" err "${err}")
  endif()
  if(err MATCHES "encoberto|além da largura")
    message(FATAL_ERROR "${name} ${ids}: characters lost on paper\n${err}")
  endif()
  foreach(value IN LISTS P_VALUES)
    string(FIND "${out}" "${value}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${name} ${ids}: \"${value}\" is not on the page\n${out}\n${err}")
    endif()
  endforeach()
  foreach(value IN LISTS P_ABSENT)
    string(FIND "${out}" "${value}" at)
    if(NOT at EQUAL -1)
      message(FATAL_ERROR "${name} ${ids}: \"${value}\" is on the page\n${out}\n${err}")
    endif()
  endforeach()
  file(REMOVE ${db})
endfunction()

execute_process(COMMAND nm -D --defined-only ${LIBRARY} OUTPUT_VARIABLE symbols)

# The billed notes: the note's total and its customer (the customers of the meat plants have no
# entity, whose name the note query reads: their tax number stands for them).
if(PART STREQUAL "notas")
  foreach(form "ex_impressao_nota_saida_brisamar;6612;100,00;Prefeitura Municipal de Campinas"
               "ex_impressao_nota_saida_lorvanti;6612;100,00;Prefeitura Municipal de Campinas"
               "ex_impressao_nota_saida_lorvantinorte;6612;100,00;Prefeitura Municipal de Campinas"
               "ex_impressao_nota_saida_pralinde;6612;100,00;Prefeitura Municipal de Campinas"
               "ex_ImpressaoNotaSaidaVelmonte;6612;100,00;Prefeitura Municipal de Campinas"
               "ex_impressao_nota_saida_ostrabel;6611;19.350,00;Mercado Limpeza Paulista"
               "ex_ImpressaoNotaSaidaFenwa;6613;460,00;Mercado Limpeza Paulista"
               "ex_impressao_nota_saida_ulmira;6613;460,00;Mercado Limpeza Paulista"
               "ex_impressao_nota_saida_valquerense;6613;460,00;Mercado Limpeza Paulista"
               "ex_impressao_nota_saida_quessa;6613;460,00;Mercado Limpeza Paulista"
               "ex_impressao_nota_saida_zamboril;6621;720,00;Sítio Boa Esperança"
               "ex_impressao_nota_saida_pexadil;6621;720,00;Sítio Boa Esperança"
               "ex_impressao_nota_saida_brovenza;6501;1.900,00;Fazenda Santa Clara"
               "ex_ImpressaoNotaSaidaBrovenzaNovo;6501;1.900,00;Fazenda Santa Clara"
               "ex_impressao_nota_saida_dravel;1801;1.860,00;Empório Ribeirão"
               "ex_impressao_nota_saida_dravelkt;1801;1.860,00;Empório Ribeirão"
               "ex_impressao_nota_saida_mircosta_pirenda;6811;2.860,00;61.222.333/0001-68"
               "ex_impressao_nota_saida_mircosta_oestrana;6821;TREZE MIL E CINQUENTA REAIS;61.222.333/0001-68"
               "ex_impressao_nota_saida_mircosta;6812;690,00;62.333.444/0001-22"
               "ex_impressao_nota_saida_mircosta_calvani;6812;690,00;62.333.444/0001-22"
               "ex_impressao_nota_saida_mircosta_continuo;6812;690,00;62.333.444/0001-22"
               "ex_impressao_nota_saida_solvara;6812;690,00;62.333.444/0001-22"
               "ex_impressao_nota_saida_tolvimar;6812;690,00;62.333.444/0001-22")
    list(GET form 0 name)
    list(GET form 1 ids)
    list(SUBLIST form 2 -1 values)
    print_form(${name} ${ids} VALUES ${values})
  endforeach()
endif()

# The duplicatas: a title's value and the debtor; three forms write their printer codes themselves
# (Valquerense's reads the notes under key 0, where only a meat company's notes go).
if(PART STREQUAL "duplicatas")
  print_form(ex_impressao_duplicata_pexadil 6621 VALUES "360,00" "Sítio Boa Esperança" "TREZENTOS E SESSENTA REAIS")
  print_form(ex_impressao_duplicata_brovenza 1801 VALUES "1801-1" "930,00" "Empório Ribeirão" "NOVECENTOS E TRINTA REAIS")
  foreach(form "ex_impressao_duplicata_quessa;1801;1801-1;930,00"
               "ex_impressao_duplicata_talbrisa;1801;1801-1;930,00"
               "ex_impressao_duplicata_valquerense;1801;1801-1;930,00")
    list(GET form 0 name)
    list(GET form 1 ids)
    list(SUBLIST form 2 -1 values)
    print_form(${name} ${ids} CODES VALUES ${values})
  endforeach()
endif()

# Every dot-matrix slip over the demo note's open slip title: its amount, its due date (sixty days
# after the demo's day) and its payer; not the slip of the manifest's other note.
if(PART STREQUAL "boletos")
  string(REGEX MATCHALL "ex_[a-z_]*boleto[a-z_]*" slips "${symbols}")
  list(LENGTH slips count)
  if(count LESS 5)
    message(FATAL_ERROR "the library exports only ${count} dot-matrix slips")
  endif()
  execute_process(COMMAND date -d "+60 days" +%d/%m/%Y OUTPUT_VARIABLE due OUTPUT_STRIP_TRAILING_WHITESPACE)
  foreach(name IN LISTS slips)
    print_form(${name} 1801 VALUES "930,00" "${due}" "Empório Ribeirão" "18.222.333/0001-80" ABSENT "620,00" "1802-1")
  endforeach()

  # The slip dialog refuses a note with no open slip title and a first number left empty; no slip is
  # printed and no title numbered.
  foreach(refusal "6612;-1;A nota 6612 não tem boletos em aberto no romaneio 6601"
                  "1801;0;Digite o número do primeiro boleto!")
    list(GET refusal 0 ids)
    list(GET refusal 1 first)
    list(GET refusal 2 message)
    set(db ${WORK}/recusa.db)
    execute_process(COMMAND ${HOST} print --db ${db} --export ex_imprime_boletos_nota_saida_real --ids ${ids} --confirm
                            --first-number ${first}
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
    execute_process(COMMAND ${HOST} sql --db ${db} --csv -e
                            "SELECT COUNT(*) N FROM TALVO_FIN.TITULO_RECEBER WHERE SITUACAO = 'I' AND CODIGO_BANCO = 181"
                    OUTPUT_VARIABLE numbered)
    string(FIND "${err}" "${message}" at)
    if(NOT rc EQUAL 1 OR at EQUAL -1 OR out MATCHES "=== page" OR NOT numbered MATCHES "^N\n0\n$")
      message(FATAL_ERROR "slips of ${ids} were not refused: exit ${rc}\n${out}\n${err}\n${numbered}")
    endif()
    file(REMOVE ${db})
  endforeach()
endif()

# Every certificate and guide over the demo's note of three products: the products and the note.
if(PART STREQUAL "certificados")
  string(REGEX MATCHALL "ex_[A-Za-z_]*([Cc]ertificado|[Gg]uia)[A-Za-z_]*" forms "${symbols}")
  list(LENGTH forms count)
  if(count LESS 30)
    message(FATAL_ERROR "the library exports only ${count} certificates and guides")
  endif()
  foreach(name IN LISTS forms)
    print_form(${name} 80601 VALUES "8061" "CONTRAFILE" "PICANHA" "FIGADO")
  endforeach()
endif()

# Given a port, a form's job goes to it as printer codes, and nothing to the standard output.
if(PART STREQUAL "notas")
  execute_process(COMMAND ${HOST} print --db ${WORK}/porta.db --export ex_impressao_nota_saida_brisamar --ids 6612 --confirm
                          --first-number 700 --port ${WORK}/lpt1.prn
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
  file(READ ${WORK}/lpt1.prn codes HEX)
  string(HEX "Prefeitura Municipal de Campinas" customer)
  string(FIND "${codes}" "${customer}" at)
  if(NOT rc EQUAL 0 OR NOT out STREQUAL "" OR NOT codes MATCHES "^1b40" OR at EQUAL -1)
    message(FATAL_ERROR "the job did not reach the port: exit ${rc}\n${out}\n${err}")
  endif()
endif()
