/*
 * Runs a note print job from a Definicao, which tells a layout's header options, page, dialog,
 * numbering, marking and drawing routine, and supplies the parts layouts draw with. Executa opens
 * the press and the header query, then for each note settles the number, calls the layout's
 * `imprime` and marks the note as printed. The notes come from the CLAUSULA_IN rows with key 0,
 * which must be filled before the run. The layouts place fields through position tables, fetch
 * items, titles and tax texts with the query helpers, and split long bodies with AlternaAreas,
 * QuebraContada or Paginacao, the last two carrying amounts in cents.
 */
#include "printouts/U_ImpressaoNotaAvulsa.h"

#include "core/U_DataModule_Library.h"
#include "core/U_TALVO.h"
#include "core/U_TALVO_Utilitarios.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/text/Extenso.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"
#include "printouts/KitImpressao.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace U_ImpressaoNotaAvulsa {

using platform::db::Query;
using platform::db::StringList;
using namespace platform::text;

// The result ends in a space so that a column list can follow directly. The label may be empty but
// not null, because its first character is read.
std::string Selecao(const char* Etiqueta)
{
    return *Etiqueta ? std::string(" SELECT ") + Etiqueta + " " : std::string("SELECT ");
}

namespace {

// Each literal becomes one line of the statement, so the pieces have to be split between SQL
// words.
void Linhas(Query& Q, std::initializer_list<const char*> L)
{
    for (const char* linha : L) Q.SQL().Add(linha);
}

}

// The query object serves only to collect lines and is never opened. An option that brings in a
// table shows up in three places, the columns, the FROM list and the WHERE clause, and these must
// stay in step: a table listed without its join would multiply the rows.
std::string SqlCabecalho(const OpcoesCabecalho& O)
{
    Query q;
    // Either option leaves out both the time column and the two tax-substitution columns, so a
    // layout using one must not read them.
    const bool sem_st = O.compacto || O.sem_hora_st;
    q.SQL().Add(std::string("SELECT ") + (*O.etiqueta ? std::string(O.etiqueta) + " " : std::string()) +
                "NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA, ");
    Linhas(q, {"NOTA_SAIDA.NOTA_SAIDA, NOTA_SAIDA.SEQUENCIAL_PEDIDO, NOTA_SAIDA.CODIGO_FORNECEDOR, NOTA_SAIDA.ESPECIE, ",
               "NOTA_SAIDA.SERIE, NOTA_SAIDA.DATA_SAIDA, NOTA_SAIDA.DATA_EMISSAO, NOTA_SAIDA.TOTAL_PRODUTOS, ",
               "NOTA_SAIDA.VALOR_TOTAL, NOTA_SAIDA.OBSERVACOES, NOTA_SAIDA.DESCONTO, NOTA_SAIDA.FRETE, ",
               "NOTA_SAIDA.DESPESAS_ACESSORIAS, NOTA_SAIDA.OBSERVACOES_LIVROS_FISCAIS, NOTA_SAIDA.OBSERVACOES_CORPO, ",
               "NOTA_SAIDA.OBSERVACOES_ADICIONAIS, NOTA_SAIDA.QUANTIDADE_VOLUMES, NOTA_SAIDA.ESPECIE_VOLUMES, ",
               "NOTA_SAIDA.MARCA, NOTA_SAIDA.SITUACAO, NOTA_SAIDA.PRORROGACAO_VENCIMENTO, NOTA_SAIDA.DESCONTO_VALOR, ",
               "NOTA_SAIDA.SEQUENCIAL_ROMANEIO, NOTA_SAIDA.SEQUENCIAL_LANCAMENTO, NOTA_SAIDA.PESO_BRUTO, ",
               "NOTA_SAIDA.PESO_LIQUIDO, NOTA_SAIDA.CODIGO_EMPRESA, NOTA_SAIDA.PLACA_VEICULO, ",
               "NOTA_SAIDA.OBSERVACOES_CORPO OBSERVACAO_NOTA, "});
    if (!sem_st)
        q.SQL().Add("TO_CHAR(SYSDATE,'HH24:MI:SS')HORA_SAIDA, ");
    q.SQL().Add("DECODE(NOTA_SAIDA.TIPO_FRETE, 'C','1','2') TIPO_FRETE, ");
    // Gives the columns that LinhaProdutor reads, SIF and RAZAO_SOCIAL_EMPRESA.
    const bool empresa = !O.compacto && !O.sem_empresa;
    if (empresa)
        q.SQL().Add("E.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA, E.SIF, ");
    q.SQL().Add(O.compacto ? "ENTIDADE.NOME NOME_CLIENTE, "
                           : "ENTIDADE.CODIGO_ENTIDADE ||' - '|| ENTIDADE.NOME NOME_CLIENTE, ");
    Linhas(q, {"CLIENTE.CODIGO_CLIENTE, CLIENTE.SEQUENCIAL_MODELO_ROTULO, CLIENTE.SEQUENCIAL_REGIAO_VENDA, ",
               "CLIENTE.RAZAO_SOCIAL RAZAO_SOCIAL_CLIENTE, CLIENTE.NOME_FANTAZIA, CLIENTE.E_MAIL, CLIENTE.FAX FAX_CLIENTE, ",
               "CLIENTE.CEP_COBRANCA, CLIENTE.CIDADE_COBRANCA, CLIENTE.CAIXA_POSTAL, ",
               "CLIENTE.ENDERECO_COBRANCA ||' '|| CLIENTE.NUMERO_COBRANCA ENDERECO_COBRANCA, CLIENTE.BAIRRO_COBRANCA, ",
               "CLIENTE.UF_COBRANCA, CLIENTE.E_MAIL_COBRANCA, CLIENTE.FONE_COBRANCA, CLIENTE.FAX_COBRANCA, ",
               "CLIENTE.CAIXA_POSTAL_COBRANCA, CLIENTE.TIPO_PESSOA, CLIENTE.CGC_MATRIZ, CLIENTE.CODIGO_CONTA_CONTABIL, ",
               "CLIENTE.SUFRAMA, CLIENTE.LIMITE_CREDITO, CLIENTE.PONTO_REFERENCIA, "});
    if (O.regime_ricms)
        q.SQL().Add("CLIENTE.REGIME_RICMS_DECRETO_49113, ");
    q.SQL().Add("TIPO_CLIENTE.DESCRICAO RAMO_ATIVIDADE, ");
    // The first form falls back field by field when the property's own text is null. The second
    // decides by the property's id: a note with one takes the property's address and an empty
    // district.
    if (O.endereco_propriedade)
        Linhas(q, {"NVL(PROPRIEDADE_RURAL.DESCRICAO, ENTIDADE.ENDERECO ||' '|| ENTIDADE.NUMERO ) ENDERECO_CLIENTE, ",
                   "NVL(PROPRIEDADE_RURAL.BAIRRO, ENTIDADE.BAIRRO) BAIRRO_CLIENTE, "});
    else
        Linhas(q, {"DECODE(NOTA_SAIDA.ID_PROPRIEDADE_RURAL,NULL,ENTIDADE.ENDERECO ||' '|| ENTIDADE.NUMERO, "
                   "PROPRIEDADE_RURAL.ENDERECO ||' '|| PROPRIEDADE_RURAL.NUMERO) ENDERECO_CLIENTE, ",
                   "DECODE(NOTA_SAIDA.ID_PROPRIEDADE_RURAL,NULL,ENTIDADE.BAIRRO, '') BAIRRO_CLIENTE, "});
    // Notes with a rural property take the property's data here. For a client whose state is 'EX',
    // postcode, state, registration, tax number and phone come out empty. TRANSLATE drops the
    // characters that have no counterpart in its last list, so "12.345.678/0001-00" becomes
    // "12345678000100".
    Linhas(q, {"DECODE(NOTA_SAIDA.ID_PROPRIEDADE_RURAL,NULL,ENTIDADE.CIDADE, C.DESCRICAO) CIDADE_CLIENTE, ",
               "DECODE(NOTA_SAIDA.ID_PROPRIEDADE_RURAL,NULL, DECODE(ENTIDADE.UF,'EX','',ENTIDADE.CEP), "
               "PROPRIEDADE_RURAL.CEP)  CEP_CLIENTE, ",
               "DECODE(NOTA_SAIDA.ID_PROPRIEDADE_RURAL,NULL,DECODE(ENTIDADE.UF,'EX','',ENTIDADE.UF), C.UF)  UF_CLIENTE, ",
               "DECODE(NOTA_SAIDA.ID_PROPRIEDADE_RURAL,NULL, DECODE(ENTIDADE.UF,'EX','',ENTIDADE.RG_INSCRICAO), "
               "PROPRIEDADE_RURAL.INSCRICAO_PRODUTOR)  INSCRICAO_ESTADUAL_CLIENTE, ",
               "(CASE WHEN CONFIG_TALVO.CALCULO_FATURAMENTO IN ('METODO_C')",
               "THEN  DECODE(ENTIDADE.UF,'EX','',TRANSLATE(ENTIDADE.CPF_CNPJ,'0123456789.-/','0123456789'))",
               "ELSE  DECODE(CLIENTE.UF,'EX','',CLIENTE.CGC) END) CGC_CLIENTE, ",
               "DECODE(ENTIDADE.UF,'EX','',ENTIDADE.FONE) FONE_CLIENTE, ",
               "NOTA_SAIDA.SEQUENCIAL_TRANSPORTADORA, "});
    // A note without a carrier gets either a blank or 'O PROPRIO' as the carrier's name, by this
    // option.
    q.SQL().Add(std::string("(CASE WHEN (TRANSPORTADORA.SEQUENCIAL_TRANSPORTADORA IS NULL) THEN ") +
                (O.sem_transportadora_em_branco ? "' '" : "'O PROPRIO'") +
                " ELSE TRANSPORTADORA.RAZAO_SOCIAL END) RAZAO_SOCIAL_TRANSPORTADORA, ");
    Linhas(q, {"TRANSPORTADORA.ENDERECO ||' '|| TRANSPORTADORA.NUMERO ENDERECO_TRANSPORTADORA, ",
               "TRANSPORTADORA.BAIRRO BAIRRO_TRANSPORTADORA, TRANSPORTADORA.CIDADE CIDADE_TRANSPORTADORA, ",
               "TRANSPORTADORA.CEP CEP_TRANSPORTADORA, TRANSPORTADORA.UF UF_TRANSPORTADORA, ",
               "TRANSPORTADORA.CGC CGC_TRANSPORTADORA, TRANSPORTADORA.INSCRICAO_ESTADUAL INSCRICAO_ESTADUAL_TRANSP, ",
               "TRANSPORTADORA.TELEFONE FONE_TRANSPORTADORA, TRANSPORTADORA.FAX FAX_TRANSPORTADORA, ",
               "CATEGORIA_PEDIDO.DESCRICAO DESCRICAO_CATEGORIA, "});
    if (O.condicao_pagamento)
        q.SQL().Add("CP.DESCRICAO DESCRICAO_PAGAMENTO, EC.DESCRICAO DESCRICAO_ESPECIE_COBRANCA, ");
    Linhas(q, {
               "TALVO_VEN.CODIGO_NATUREZA(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) CODIGO_NATUREZA_OPERACAO, ",
               "TALVO_VEN.DESCRICAO_NATUREZA(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) DESCRICAO_NATUREZA_OPERACAO, ",
               "TALVO_FIS.ALIQUOTA_ICMS(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) ALIQUOTA_ICMS, "});
    // With this option the tax base is shown as 0 when the tax itself is 0.
    q.SQL().Add(O.base_so_com_icms ? "DECODE(TALVO_FIS.VALOR_ICMS(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA),0,0,"
                                     "TALVO_FIS.BASE_ICMS(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA)) BASE_ICMS, "
                                   : "TALVO_FIS.BASE_ICMS(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) BASE_ICMS, ");
    q.SQL().Add("TALVO_FIS.VALOR_ICMS(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) IMPOSTO_ICMS, ");
    if (O.venda_orgao_publico)
        q.SQL().Add("CATEGORIA_PEDIDO.VENDA_ORGAO_PUBLICO, ");
    if (O.entidade_transportadora)
        q.SQL().Add("ENTIDADE_TRANSPORTADORA.TIPO_ENTIDADE TIPO_PESSOA_TRANSP, ");
    if (!sem_st) {
        q.SQL().Add("TALVO_FIS.BASE_ICMS_SUBSTITUICAO(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) BASE_ICMS_SUBSTITUICAO, ");
        // The alias differs between layouts; Totais looks for one name and falls back to the
        // other.
        q.SQL().Add(std::string("TALVO_FIS.VALOR_ICMS_SUBSTITUICAO(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) ") +
                    (O.valor_icms_st ? "VALOR_ICMS_SUBSTITUICAO, " : "IMPOSTO_ICMS_SUBSTITUICAO, "));
    }
    // The stored amount is used when the function gives 0. This is the last column, so no comma
    // may follow it.
    Linhas(q, {"DECODE(TALVO_FIS.VALOR_IPI(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA),0,NOTA_SAIDA.VALOR_IPI,"
               "TALVO_FIS.VALOR_IPI(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA)) VALOR_TOTAL_IPI ",
               "FROM TALVO_MAT.NOTA_SAIDA, TALVO_FIN.CLIENTE, TALVO_VEN.TRANSPORTADORA, TALVO_VEN.CATEGORIA_PEDIDO, ",
               "TALVO.CONFIG_TALVO, TALVO_VEN.ENTIDADE, TALVO_FIN.TIPO_CLIENTE, TALVO_PEC.PROPRIEDADE_RURAL, ",
               "TALVO_FIN.CEP CEP, TALVO_FIN.CIDADE C"});
    if (empresa)
        q.SQL().Add(", TALVO_FIS.EMPRESA E ");
    if (O.entidade_transportadora)
        q.SQL().Add(", TALVO_VEN.ENTIDADE ENTIDADE_TRANSPORTADORA ");
    if (O.condicao_pagamento)
        q.SQL().Add(", TALVO_VEN.CONDICAO_PAGAMENTO CP, TALVO_FIN.ESPECIE_COBRANCA EC ");
    // The (+) joins keep a note that has no carrier, client kind or rural property. The category's
    // join is an inner one, so a note without a category is not selected.
    Linhas(q, {"WHERE CLIENTE.CODIGO_CLIENTE =  NOTA_SAIDA.CODIGO_CLIENTE",
               "AND TRANSPORTADORA.SEQUENCIAL_TRANSPORTADORA (+) = NOTA_SAIDA.SEQUENCIAL_TRANSPORTADORA",
               "AND CLIENTE.SEQUENCIAL_TIPO_CLIENTE = TIPO_CLIENTE.SEQUENCIAL_TIPO_CLIENTE (+)",
               "AND NOTA_SAIDA.SEQUENCIAL_CATEGORIA_PEDIDO = CATEGORIA_PEDIDO.SEQUENCIAL_CATEGORIA_PEDIDO",
               "AND NOTA_SAIDA.ID_PROPRIEDADE_RURAL = PROPRIEDADE_RURAL.ID_PROPRIEDADE_RURAL(+)",
               "AND CLIENTE.ID_ENTIDADE(+) = ENTIDADE.ID_ENTIDADE",
               "AND PROPRIEDADE_RURAL.CEP = CEP.CEP(+)",
               "AND CEP.CODIGO_CIDADE = C.ID_CIDADE(+)"});
    if (empresa)
        q.SQL().Add("AND NOTA_SAIDA.CODIGO_EMPRESA = E.CODIGO_EMPRESA");
    if (O.entidade_transportadora)
        q.SQL().Add("AND TRANSPORTADORA.ID_ENTIDADE = ENTIDADE_TRANSPORTADORA.ID_ENTIDADE (+)");
    if (O.condicao_pagamento) {
        q.SQL().Add("AND CP.SEQUENCIAL_CONDICAO_PAGAMENTO(+) = NOTA_SAIDA.SEQUENCIAL_CONDICAO_PAGAMENTO");
        q.SQL().Add("AND EC.ID_ESPECIE_COBRANCA (+) = NOTA_SAIDA.ID_ESPECIE_COBRANCA");
    }
    q.SQL().Add("AND NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA IN (SELECT NUMERO FROM TALVO.CLAUSULA_IN WHERE CHAVE = 0)");
    if (O.testa_origem)
        q.SQL().Add("AND NOTA_SAIDA.ORIGEM = 'M'");
    return q.SQL().Text();
}

// Unit '0' marks a line whose quantity and unit price are shown as 0 while its total is kept. The
// text expects the parameter :SEQ_NOTA, which AbreConsulta binds.
std::string SqlItens(const char* Etiqueta, Itens Tipo, const char* Condicao)
{
    Query q;
    q.SQL().Add(Selecao(Etiqueta));
    // This kind reads the item table alone and returns at once: it has no classification or
    // IPI_VALOR columns, and `Condicao` is not applied to it.
    if (Tipo == Itens::SemJuncao) {
        Linhas(q, {"CODIGO_PRODUTO, DESCRICAO, DECODE(CODIGO_UNIDADE_MEDIDA,'0',0,QUANTIDADE) QUANTIDADE, PESO, ",
                   "(CASE WHEN (CODIGO_UNIDADE_MEDIDA <> '0') THEN VALOR_UNITARIO ELSE 0 END) VALOR_UNITARIO, ",
                   "VALOR_TOTAL, INSS, IRRF, IPI, ICMS, CODIGO_SITUACAO_TRIBUTARIA, CODIGO_UNIDADE_MEDIDA ",
                   "FROM TALVO_MAT.ITEM_NOTA_SERVICO ", "WHERE SEQUENCIAL_NOTA_SAIDA = :SEQ_NOTA",
                   "ORDER BY SEQUENCIAL_ITEM_NOTA_SERVICO"});
        return q.SQL().Text();
    }
    Linhas(q, {"NS.CODIGO_PRODUTO, NS.DESCRICAO, DECODE(NS.CODIGO_UNIDADE_MEDIDA,'0',0,NS.QUANTIDADE) QUANTIDADE, ",
               "NS.PESO, (CASE WHEN (NS.CODIGO_UNIDADE_MEDIDA <> '0') THEN NS.VALOR_UNITARIO ELSE 0 END) VALOR_UNITARIO, ",
               "NS.VALOR_TOTAL, NS.INSS, NS.IRRF, NS.IPI, NS.IPI_VALOR, NS.ICMS, NS.CODIGO_SITUACAO_TRIBUTARIA, "});
    // The standard kind shows the product's weight unit when there is one, and the item's own unit
    // otherwise; the other joined kinds keep the item's unit.
    q.SQL().Add(Tipo == Itens::Padrao ? "NVL(P.CODIGO_UNIDADE_PESO,NS.CODIGO_UNIDADE_MEDIDA) CODIGO_UNIDADE_MEDIDA, "
                                      : "NS.CODIGO_UNIDADE_MEDIDA,");
    if (Tipo == Itens::UnidadePropriaTipo)
        q.SQL().Add("NS.TIPO, ");
    Linhas(q, {"CF.Codigo_Classificacao, P.Classificacao_Fiscal ",
               "FROM TALVO_MAT.ITEM_NOTA_SERVICO NS, TALVO_VEN.PRODUTO P, TALVO_FIS.CLASSIFICACAO_FISCAL CF ",
               "WHERE SEQUENCIAL_NOTA_SAIDA         = :SEQ_NOTA", "AND  P.Codigo_Produto (+)         = NS.Codigo_Produto",
               "AND CF.Id_Classificacao_Fiscal(+) =  P.Id_Classificacao_Fiscal"});
    // The condition is placed after the WHERE clause, so it must start with AND.
    if (*Condicao)
        q.SQL().Add(Condicao);
    q.SQL().Add("ORDER BY SEQUENCIAL_ITEM_NOTA_SERVICO");
    return q.SQL().Text();
}

// Builds one PL/SQL block: it marks the note, renames the note's titles and, unless left out,
// moves the company's counter. `inicio` has to open the block that the closing END; ends.
std::vector<std::string> LinhasMarcacao(const Marcacao& M)
{
    std::vector<std::string> l{M.inicio, M.atualiza_nota};
    // `com_uf` goes before `com_numero`: with both set, the state and the number are written, and
    // no COMMIT is added at the end.
    if (M.com_uf) {
        l.push_back("SET SITUACAO = 'I',");
        l.push_back("UF = :UF,");
        l.push_back("NOTA_SAIDA = :nota");
    } else if (M.com_numero) {
        l.push_back("SET SITUACAO = 'I', ");
        l.push_back("NOTA_SAIDA = :nota ");
    } else {
        l.push_back("SET SITUACAO = 'I'");
    }
    // The titles take the note's number but keep their suffix from the dash on: for note 456,
    // title "123-2" becomes "456-2". This part is always present, so the block always has the
    // :nota parameter.
    for (const char* linha :
         {"WHERE SEQUENCIAL_NOTA_SAIDA = :sequencial_nota_saida;", "FOR REG IN (SELECT R.SEQUENCIAL_TITULO_RECEBER,",
          "TO_CHAR(:nota)||SUBSTR(T.NUMERO_TITULO,TALVO.POS(T.NUMERO_TITULO,'-'),LENGTH(T.NUMERO_TITULO)) NUMERO_TITULO",
          "FROM TALVO_FIN.RELACIONAMENTO_TITULO_RECEBER R,", "TALVO_FIN.TITULO_RECEBER T",
          "WHERE R.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER",
          "AND R.SEQUENCIAL_NOTA_SAIDA = :sequencial_nota_saida) LOOP", "UPDATE TALVO_FIN.TITULO_RECEBER",
          "SET NUMERO_TITULO = REG.NUMERO_TITULO", "WHERE SEQUENCIAL_TITULO_RECEBER = REG.SEQUENCIAL_TITULO_RECEBER;",
          "END LOOP;"})
        l.push_back(linha);
    if (!M.sem_sequencia) {
        // NVL is needed because GREATEST gives null when one argument is null, so an empty counter
        // would stay empty. With the counter at 510, printing note 505 leaves 510; printing note
        // 511 raises it.
        l.push_back(M.atualiza_sequencia);
        // A counter already past the note keeps its value: a counter is never set back.
        l.push_back("SET SEQUENCIA_NOTA = GREATEST(NVL(SEQUENCIA_NOTA, 0), :nota)");
        l.push_back("WHERE CODIGO_EMPRESA = :empresa;");
    }
    // A block with its own COMMIT makes the marking final as soon as it runs, before ImprimeNota
    // reaches its own commit.
    if (!M.com_uf && !M.sem_commit)
        l.push_back("COMMIT;");
    l.push_back("END;");
    return l;
}

std::string Nota::Texto(const char* Campo) const { return Q.FieldByName(Campo).AsString(); }

double Nota::Numero(const char* Campo) const { return Q.FieldByName(Campo).AsFloat(); }

bool Nota::Nulo(const char* Campo) const { return Q.FieldByName(Campo).IsNull(); }

std::string Nota::Dinheiro(const char* Campo) const { return FormatFloat("###,###,##0.00", Numero(Campo)); }

// Uses the number settled by ImprimeNota, which may differ from the NOTA_SAIDA column read by the
// header query; 1234 gives "001234".
std::string Nota::NumeroTexto() const { return FormatFloat("000000", numero); }

// Person kind "E" gets a fixed number of zeros, whatever the client's record holds;
// InscricaoDestinatario treats the same kind as exempt.
std::string Nota::CnpjDestinatario() const
{
    return Texto("TIPO_PESSOA") == "E" ? "00.000.000/0000-00"
                                       : KitImpressao::MascaraCPFCNPJ(Texto("CGC_CLIENTE"), Texto("TIPO_PESSOA"));
}

std::string Nota::InscricaoDestinatario() const
{
    return Texto("TIPO_PESSOA") == "E" ? "ISENTO" : Texto("INSCRICAO_ESTADUAL_CLIENTE");
}

// Puts a point after the first digit, so "5102" is printed as "5.102".
std::string Nota::Cfop() const
{
    const std::string natureza = Trim(Texto("CODIGO_NATUREZA_OPERACAO"));
    return KitImpressao::Copy(natureza, 1, 1) + "." + KitImpressao::Copy(natureza, 2, 15);
}

namespace {

void Marca(Nota& N)
{
    Query bloco("Q_Marcacao", "Data_Base");
    for (const std::string& linha : LinhasMarcacao(N.D.marcacao)) bloco.SQL().Add(linha);
    bloco.ParamByName("nota").SetAsFloat(N.numero);
    // The company parameter exists only in the counter's update, so it is bound only when that
    // part is in the block.
    if (!N.D.marcacao.sem_sequencia)
        bloco.ParamByName("empresa").SetAsFloat(N.Numero("CODIGO_EMPRESA"));
    bloco.ParamByName("sequencial_nota_saida").SetAsFloat(N.Sequencial());
    bloco.ExecSQL();
}

// One note: its number (under the lock when it takes the next form), its forms, its marking.
void ImprimeNota(Nota& N)
{
    platform::db::Database& banco = DataModule_Library->Database1;
    // The state comes from the header row read before printing, so a reprint is recognised here:
    // it keeps its stored number and is not marked again.
    const bool impressa = N.Texto("SITUACAO") == "I";
    N.numero = N.Numero("NOTA_SAIDA");
    // A new number is taken only when three things hold: the layout numbers by the next form, the
    // note is not yet printed, and the forms are not controlled.
    if (N.D.numeracao == Numeracao::ProximoFormulario && !impressa && !FormularioControlado()) {
        // The transaction starts before the number is read, so the lock is held while the forms
        // are drawn and the note is marked, and a failure can give the number back.
        banco.StartTransaction();
        const double proxima = KitImpressao::ProximoNumeroFormulario(N.Numero("CODIGO_EMPRESA"));
        N.numero = N.D.seis_digitos ? KitImpressao::RegraSeisDigitos(proxima) : proxima;
    }
    N.D.imprime(N);
    // With `marca_so_sem_preview`, a previewed note is neither marked nor counted, so a later run
    // treats it as not printed.
    if (!impressa && !(N.D.marca_so_sem_preview && N.P.OpcoesPreview.Preview))
        Marca(N);
    // The test is needed because a note that kept its stored number started no transaction here.
    if (banco.InTransaction())
        banco.Commit();
}

// Options left unset do not touch the press: without `lpp` its line density stays, and the two
// flags are only ever switched on, so a preview already chosen is not turned off.
void PreparaPagina(TRDprint& P, const Pagina& G)
{
    P.TamanhoQteLinhas = G.linhas;
    P.TamanhoQteColunas = G.colunas;
    if (G.lpp)
        P.TamanhoQteLPP = *G.lpp;
    P.FonteTamanhoPadrao = G.fonte;
    if (G.gerenciador)
        P.UsaGerenciadorImpr = true;
    if (G.preview)
        P.OpcoesPreview.Preview = true;
}

// Size and font are set before the job opens; Setup, when the layout wants it, follows the
// opening.
void AbreJob(TRDprint& P, const Definicao& D)
{
    PreparaPagina(P, D.pagina);
    P.Abrir();
    if (D.setup)
        P.Setup();
}

}

// The dialog's answer is tested either before anything is done or once the query has run, as the
// layout asks. Some layouts open the press before the query and others after it, which is why
// AbreJob is called in two places.
void Executa(Componente* Dono, TRDprint& P, const Definicao& D)
{
    // An owner without a print context counts as not confirmed.
    const auto confirmado = [Dono] {
        const platform::print::PrintContext* contexto = platform::print::ContextOf(Dono);
        return contexto && contexto->print_dialog_confirmed;
    };
    if (D.dialogo == Definicao::Dialogo::Primeiro && !confirmado())
        return;
    if (D.pagina_antes_consulta)
        AbreJob(P, D);
    Query Q("Q_NotaAvulsa", "Data_Base");
    Q.SQL().SetText(SqlCabecalho(D.cabecalho));
    Q.Open();
    Q.First();
    if (D.dialogo == Definicao::Dialogo::AposConsulta && !confirmado())
        return;
    if (!D.pagina_antes_consulta)
        AbreJob(P, D);
    platform::db::Database& banco = DataModule_Library->Database1;
    for (bool primeira = true; !Q.Eof(); Q.Next(), primeira = false) {
        // The page change comes before each note but the first, so the job does not end with an
        // empty form.
        if (!primeira)
            P.Novapagina();
        // The mark has to be set before the note draws anything, as DescartaDesdeMarca removes
        // what was drawn after it.
        P.MarcaNota();
        Nota n{Dono, P, Q, D};
        // The silent abort of ParaNoLimite also passes through this handler: that note's forms are
        // dropped, the earlier ones are printed, and the abort goes on to the caller.
        try {
            ImprimeNota(n);
        } catch (...) {
            // The forms of the notes marked before the failure still go out; the failing one's do not.
            if (banco.InTransaction())
                banco.Rollback();
            P.DescartaDesdeMarca();
            P.Fechar();
            throw;
        }
    }
    Q.Close();
    P.Fechar();
}

// A missing setting counts as controlled, and then ImprimeNota prints the stored number instead of
// taking the next form's.
bool FormularioControlado()
{
    const Variant controla = U_TALVO::LeConfiguracao("controla_formulario");
    return controla.IsNull() || controla.AsFloat() != 0;
}

// `Selecao` is the start of the statement and must expose a column named codigo_empresa. The value
// is taken from the first row of the result.
int EmpresaSelecionada(const char* Selecao)
{
    Query q("Q_Empresa", "Data_Base");
    q.SQL().AddStrings({Selecao, "   FROM talvo_mat.nota_saida",
                        "  WHERE sequencial_nota_saida in (select numero from talvo.clausula_in where chave = 0)"});
    q.Open();
    return static_cast<int>(q.FieldByName("codigo_empresa").AsFloat());
}

// When the company of the notes is in the table, its routine does the printing and Abort then
// unwinds the caller, so the caller's own layout does not print as well. Without a match the call
// returns normally and the caller goes on. The first matching entry wins.
void RepassaPorEmpresa(Componente* Dono, TRDprint* P, std::initializer_list<Repasse> Tabela, const char* Selecao)
{
    const int empresa = EmpresaSelecionada(Selecao);
    for (const Repasse& r : Tabela) {
        if (r.empresa == empresa) {
            r.rotina(Dono, P);
            platform::db::Abort();
        }
    }
}

// Wraps an export so that the aborts raised by RepassaPorEmpresa and ParaNoLimite end quietly;
// other exceptions go on to the host.
void FronteiraExportacao(const std::function<void()>& Rotina)
{
    try {
        Rotina();
    } catch (const platform::db::EAbort&) {
        // The silent abort carries no message: the run has ended as it should.
    }
}

// This does not return: after the message the abort leaves the layout that called it.
void ParaNoLimite()
{
    platform::ui::MessageDlg(kItensDemais, platform::ui::MsgDlgType::Information, platform::ui::mbOK);
    platform::db::Abort();
}

// Fills forms from two lists, products and services, until both are used up. A pass prints at most
// one product, if it fits, and then lets the services area advance. When a pass moves nothing, the
// next one prints a product even if it does not fit, and this forcing stays on for the rest of the
// run.
void AlternaAreas(const Areas& A)
{
    bool forca = false;
    while (A.produtos_restam() || A.servicos_restam()) {
        bool avancou = false;
        if (A.produtos_restam() && (forca || A.produto_cabe())) {
            A.produto();
            avancou = true;
        }
        // The call stands on the left of the || on purpose: after a printed product, the reverse
        // order would skip the services area.
        avancou = A.servicos() || avancou;
        if (avancou)
            continue;
        // Forcing helps products only. With none left, or with forcing already on, another pass
        // would change nothing and the loop would never end.
        if (forca || !A.produtos_restam())
            throw std::runtime_error(kSemProgresso);
        forca = true;
    }
}

// Lists the note's titles, or gives an empty list when there are none. The order follows the
// current due date even when the configuration makes the original date the one shown.
std::vector<Titulo> Titulos(Nota& N)
{
    Query q("Q_Titulos", "Data_Base");
    q.SQL().Add(Selecao(N.D.cabecalho.etiqueta) +
                "decode(c.impressao_vencimento_fat, 'O', t.data_vencimento_original, t.data_vencimento) data_vencimento, ");
    q.SQL().AddStrings({"T.VALOR VALOR, T.numero_titulo ",
                        "FROM TALVO.CONFIG_TALVO C, TALVO_MAT.NOTA_SAIDA N, TALVO_FIN.RELACIONAMENTO_TITULO_RECEBER R, ",
                        "TALVO_FIN.TITULO_RECEBER T, TALVO_FIN.ESPECIE_TITULO ESP_TIT ",
                        "WHERE N.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA ",
                        "AND R.SEQUENCIAL_NOTA_SAIDA = N.SEQUENCIAL_NOTA_SAIDA ",
                        "AND T.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER ",
                        "AND ESP_TIT.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO ",
                        "ORDER BY T.DATA_VENCIMENTO"});
    q.ParamByName("SEQUENCIAL_NOTA_SAIDA").SetAsFloat(N.Sequencial());
    q.Open();
    std::vector<Titulo> titulos;
    for (q.First(); !q.Eof(); q.Next())
        titulos.push_back({q.FieldByName("numero_titulo").AsString(), q.FieldByName("data_vencimento").AsString(),
                           q.FieldByName("VALOR").AsFloat()});
    return titulos;
}

std::unique_ptr<Query> AbreItens(Nota& N, Itens Tipo, const char* Condicao)
{
    return AbreConsulta(N, SqlItens(N.D.cabecalho.etiqueta, Tipo, Condicao));
}

// The SQL must name its parameter :SEQ_NOTA. The query is returned open on its first row, and the
// caller owns it.
std::unique_ptr<Query> AbreConsulta(Nota& N, const std::string& Sql)
{
    auto q = std::make_unique<Query>("Q_ItensNotaAvulsa", "Data_Base");
    q->SQL().SetText(Sql);
    q->ParamByName("SEQ_NOTA").SetAsFloat(N.Sequencial());
    q->Open();
    q->First();
    return q;
}

// Appends the FROM and WHERE parts, so the caller must already have added its SELECT list and must
// bind :sequencial_nota. The rules kept are those matching the client's region, the note's
// category and an item's tax situation, with an observation that is not blank. A further condition
// added after it must start with AND.
void AdicionaFonteGrupoIcms(StringList& Sql)
{
    Sql.AddStrings({"FROM TALVO_VEN.ITEM_GRUPO_ICMS, TALVO_VEN.GRUPO_ICMS, TALVO_MAT.ESTADO, TALVO_MAT.NOTA_SAIDA, ",
                    "TALVO_MAT.ITEM_NOTA_SERVICO, TALVO_FIN.CLIENTE, TALVO_VEN.PRODUTO ",
                    "WHERE ESTADO.UF = CLIENTE.UF ",
                    "AND GRUPO_ICMS.SEQUENCIAL_GRUPO_ICMS = PRODUTO.SEQUENCIAL_GRUPO_ICMS ",
                    "AND ITEM_GRUPO_ICMS.SEQUENCIAL_GRUPO_ICMS = GRUPO_ICMS.SEQUENCIAL_GRUPO_ICMS ",
                    "AND NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA = :sequencial_nota ",
                    "AND CLIENTE.CODIGO_CLIENTE = NOTA_SAIDA.CODIGO_CLIENTE ",
                    "AND NOTA_SAIDA.SEQUENCIAL_CATEGORIA_PEDIDO = ITEM_GRUPO_ICMS.SEQUENCIAL_CATEGORIA_PEDIDO ",
                    "AND ITEM_NOTA_SERVICO.SEQUENCIAL_NOTA_SAIDA = NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA ",
                    "AND PRODUTO.CODIGO_PRODUTO = ITEM_NOTA_SERVICO.CODIGO_PRODUTO ",
                    "AND ITEM_GRUPO_ICMS.DESTINO = ESTADO.CODIGO_REGIAO_UF ",
                    "AND ITEM_GRUPO_ICMS.CODIGO_SITUACAO_TRIBUTARIA = ITEM_NOTA_SERVICO.CODIGO_SITUACAO_TRIBUTARIA ",
                    "AND RTRIM(ITEM_GRUPO_ICMS.OBSERVACAO) IS NOT NULL "});
}

// A null `Etiqueta` means the layout's own label, while an empty one means no label. The inner
// DISTINCT gives a text once even when several items lead to it; the outer SELECT carries the
// label.
std::vector<std::string> TextosGrupoIcms(Nota& N, const char* Condicao, const char* Etiqueta)
{
    Query q("Q_GrupoIcms", "Data_Base");
    q.SQL().Add(Selecao(Etiqueta ? Etiqueta : N.D.cabecalho.etiqueta) + "V.OBSERVACAO FROM ( ");
    q.SQL().Add("SELECT DISTINCT(ITEM_GRUPO_ICMS.OBSERVACAO) OBSERVACAO ");
    AdicionaFonteGrupoIcms(q.SQL());
    if (*Condicao)
        q.SQL().Add(Condicao);
    q.SQL().Add("   ) V ");
    q.ParamByName("sequencial_nota").SetAsFloat(N.Sequencial());
    q.Open();
    std::vector<std::string> textos;
    for (q.First(); !q.Eof(); q.Next()) textos.push_back(U_TALVO::JuntaLinhas(q.FieldByName("OBSERVACAO").AsString()));
    return textos;
}

std::string DescricaoItem(const Query& I)
{
    return U_TALVO::JuntaLinhas(U_TALVO::RemoveCaracteresEspeciais(I.FieldByName("DESCRICAO").AsString()));
}

// Cuts by characters, not bytes, so an accented letter counts as one. A text of 100 characters at
// width 40 gives 1 to 40, 41 to 80 and 81 to 100. Blank pieces are dropped and do not count
// towards `Maximo`, where 0 means no limit. `Largura` must be above zero, as it is the loop's
// step.
std::vector<std::string> Pedacos(const std::string& Texto, int Largura, int Maximo)
{
    std::vector<std::string> pedacos;
    const int total = Utf8Length(Texto);
    for (int inicio = 1; inicio <= total && (Maximo == 0 || static_cast<int>(pedacos.size()) < Maximo);
         inicio += Largura) {
        std::string pedaco = KitImpressao::Copy(Texto, inicio, Largura);
        if (!Trim(pedaco).empty())
            pedacos.push_back(std::move(pedaco));
    }
    return pedacos;
}

// Type "1" is what the header query makes of the stored 'C'. Another type, or a freight of zero or
// less, gives an empty text.
std::string ClausulaFrete(const Nota& N)
{
    if (N.Texto("TIPO_FRETE") != "1" || N.Numero("FRETE") <= 0)
        return {};
    return kFreteCIF + FormatFloat("#,###,##0.00", N.Numero("FRETE"));
}

namespace {

void Coloca(TRDprint& P, const Pos& Onde, const std::string& Texto, platform::print::StyleSet Estilo = {})
{
    if (Onde.linha == 0 || Texto.empty())
        return;
    if (Estilo.Empty())
        P.Imp(Onde.linha, Onde.coluna, Texto);
    else
        P.ImpF(Onde.linha, Onde.coluna, Texto, Estilo);
}

}

// Apart from the time, the values are read before Coloca tests the position, so the header query
// must supply their columns even for fields the form leaves out.
void Cabecalho(Nota& N, const PosCabecalho& C)
{
    TRDprint& P = N.P;
    Coloca(P, C.xx, "XX");
    Coloca(P, C.numero, N.NumeroTexto(), C.estilo_numero);
    Coloca(P, C.natureza, KitImpressao::Copy(N.Texto("DESCRICAO_NATUREZA_OPERACAO"), 1, 40), C.estilo_natureza);
    Coloca(P, C.cfop, N.Cfop());
    Coloca(P, C.nome, N.Texto("NOME_CLIENTE"));
    Coloca(P, C.cnpj, N.CnpjDestinatario());
    Coloca(P, C.emissao, N.Texto("DATA_EMISSAO"));
    Coloca(P, C.endereco, N.Texto("ENDERECO_CLIENTE"));
    Coloca(P, C.bairro, N.Texto("BAIRRO_CLIENTE"));
    Coloca(P, C.cep, N.Texto("CEP_CLIENTE"));
    Coloca(P, C.saida, N.Texto("DATA_SAIDA"));
    Coloca(P, C.cidade, N.Texto("CIDADE_CLIENTE"));
    Coloca(P, C.fone, N.Texto("FONE_CLIENTE"));
    Coloca(P, C.uf, N.Texto("UF_CLIENTE"));
    Coloca(P, C.inscricao, N.InscricaoDestinatario());
    // The time is tested first because SqlCabecalho omits HORA_SAIDA under some options; a layout
    // with those options keeps this line at 0.
    if (C.hora.linha)
        Coloca(P, C.hora, N.Texto("HORA_SAIDA"));
}

void Totais(Nota& N, const PosTotais& T, bool SemSubstituicao, Frete F, platform::print::StyleSet Estilo)
{
    // The header query names this column in one of two ways, so the one present is looked up.
    const char* st = N.Q.FindField("VALOR_ICMS_SUBSTITUICAO") ? "VALOR_ICMS_SUBSTITUICAO" : "IMPOSTO_ICMS_SUBSTITUICAO";
    // Unless the layout always shows it, freight is printed only for type "2"; ClausulaFrete words
    // the amount for type "1".
    const bool frete = F == Frete::Sempre || N.Texto("TIPO_FRETE") == "2";
    // With `SemSubstituicao` the two substitution columns are not read at all, which a header
    // built without them requires.
    const std::array<std::string, 5> primeira{N.Dinheiro("BASE_ICMS"), N.Dinheiro("IMPOSTO_ICMS"),
                                              SemSubstituicao ? "0,00" : N.Dinheiro("BASE_ICMS_SUBSTITUICAO"),
                                              SemSubstituicao ? "0,00" : N.Dinheiro(st), N.Dinheiro("TOTAL_PRODUTOS")};
    const std::array<std::string, 5> segunda{frete ? N.Dinheiro("FRETE") : "0,00", "0,00",
                                             N.Dinheiro("DESPESAS_ACESSORIAS"), N.Dinheiro("VALOR_TOTAL_IPI"),
                                             N.Dinheiro("VALOR_TOTAL")};
    // Both rows have five amounts, so one index serves them; each column table must hold five
    // positions.
    for (std::size_t i = 0; i < primeira.size(); ++i) {
        Coloca(N.P, {T.linha1, T.colunas1[i]}, primeira[i], Estilo);
        Coloca(N.P, {T.linha2, T.colunas2[i]}, segunda[i], Estilo);
    }
}

void Transporte(Nota& N, const PosTransporte& T, platform::print::StyleSet Estilo)
{
    TRDprint& P = N.P;
    // A width of 0 prints the weight as the mask gives it; otherwise it is aligned to the right in
    // that width.
    const auto peso = [&](const char* Campo) {
        const std::string texto = FormatFloat(T.mascara_peso, N.Numero(Campo));
        return T.largura_peso ? U_TALVO::AlinhaDireita(texto, T.largura_peso) : texto;
    };
    const std::string cidade = N.Texto("CIDADE_TRANSPORTADORA");
    Coloca(P, T.razao, N.Texto("RAZAO_SOCIAL_TRANSPORTADORA"), Estilo);
    Coloca(P, T.tipo_frete, N.Texto("TIPO_FRETE"), Estilo);
    // The plate may have its own style and falls back to the common one when that is empty.
    Coloca(P, T.placa, N.Texto("PLACA_VEICULO"), T.estilo_placa.Empty() ? Estilo : T.estilo_placa);
    Coloca(P, T.cgc, N.Texto("CGC_TRANSPORTADORA"), Estilo);
    Coloca(P, T.endereco, N.Texto("ENDERECO_TRANSPORTADORA"), Estilo);
    Coloca(P, T.cidade, T.largura_cidade ? KitImpressao::Copy(cidade, 1, T.largura_cidade) : cidade, Estilo);
    Coloca(P, T.uf, N.Texto("UF_TRANSPORTADORA"), Estilo);
    Coloca(P, T.inscricao, N.Texto("INSCRICAO_ESTADUAL_TRANSP"), Estilo);
    Coloca(P, T.volumes, N.Texto("QUANTIDADE_VOLUMES"), Estilo);
    Coloca(P, T.especie, N.Texto("ESPECIE_VOLUMES"), Estilo);
    Coloca(P, T.bruto, peso("PESO_BRUTO"), Estilo);
    Coloca(P, T.liquido, peso("PESO_LIQUIDO"), Estilo);
}

// Without `Sempre`, a company with no SIF gives an empty line and the name goes through
// NomeProdutor. With it, the line is always built from the company's own name. The header query
// must include the company's columns.
std::string LinhaProdutor(const Nota& N, bool Empresa9, bool Sempre)
{
    if (!Sempre && N.Nulo("SIF"))
        return {};
    const std::string produtor =
        Sempre ? N.Texto("RAZAO_SOCIAL_EMPRESA")
               : KitImpressao::NomeProdutor(N.Empresa(), N.Texto("RAZAO_SOCIAL_EMPRESA"), Empresa9);
    return "MERCADORIA PRODUZIDA POR " + produtor + " SIF " + N.Texto("SIF");
}

// `Linha` is the line above the first row, and the result is the last line used: starting from 40,
// two rows go on 41 and 42 and 42 is returned, while a note without rows returns 40. DISTINCT
// merges identical rows.
int ResumoIcms(Nota& N, int Linha, const ColunasResumo& C)
{
    Query q("Q_ResumoIcms", "Data_Base");
    const char* etiqueta = N.D.cabecalho.etiqueta;
    q.SQL().Add("SELECT " + (*etiqueta ? std::string(etiqueta) + " " : std::string()) + "DISTINCT CODIGO_NATUREZA_OPERACAO, ");
    q.SQL().AddStrings({"BASE_CALCULO, ALIQUOTA, IMPOSTO_DEBITADO, SUBSTR(OBSERVACOES,1,20) OBSERVACAO ",
                        "FROM TALVO_FIS.TRIBUTACAO_SAIDA ", "WHERE SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA ",
                        "AND CODIGO_TIPO_IMPOSTO = 1", "AND CODIGO_TIPO_TRIBUTACAO = 1"});
    q.ParamByName("SEQUENCIAL_NOTA_SAIDA").SetAsFloat(N.Sequencial());
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) {
        ++Linha;
        // Printed inside the loop, so a note without rows gets no heading.
        if (C.cabecalho.linha)
            N.P.Imp(C.cabecalho.linha, C.cabecalho.coluna, U_NotaSaidaBlocos::kCabecalhoResumo);
        const auto dinheiro = [&](const char* Campo) {
            return U_TALVO::AlinhaDireita(FormatFloat("#,###,##0.00", q.FieldByName(Campo).AsFloat()), 12);
        };
        N.P.Imp(Linha, C.natureza, U_TALVO::AlinhaDireita(q.FieldByName("CODIGO_NATUREZA_OPERACAO").AsString(), 7));
        N.P.Imp(Linha, C.base, dinheiro("BASE_CALCULO"));
        N.P.Imp(Linha, C.observacao, U_TALVO::AlinhaEsquerda(q.FieldByName("OBSERVACAO").AsString(), 22));
        N.P.Imp(Linha, C.imposto, dinheiro("IMPOSTO_DEBITADO"));
        N.P.Imp(Linha, C.aliquota, FormatFloat("##0.00", q.FieldByName("ALIQUOTA").AsFloat()));
    }
    return Linha;
}

// Gives one "code-NCM" text for each distinct pair among the note's items, so several products of
// the same classification share a line.
std::vector<std::string> Classificacoes(Nota& N)
{
    Query q("Q_Classificacoes", "Data_Base");
    q.SQL().Add(Selecao(N.D.cabecalho.etiqueta) + "DISTINCT CF.Codigo_Classificacao Codigo_Classificacao, ");
    q.SQL().AddStrings({"CF.codigo_ncm Classificacao_Fiscal ",
                        "FROM TALVO_FIS.CLASSIFICACAO_FISCAL CF, TALVO_VEN.PRODUTO P, TALVO_MAT.ITEM_NOTA_SERVICO NS ",
                        "WHERE CF.Id_Classificacao_Fiscal(+) = P.Id_Classificacao_Fiscal ",
                        "AND P.Codigo_Produto(+) = NS.Codigo_Produto ", "AND NS.SEQUENCIAL_NOTA_SAIDA = :SEQ_NOTA"});
    q.ParamByName("SEQ_NOTA").SetAsFloat(N.Sequencial());
    q.Open();
    std::vector<std::string> linhas;
    for (q.First(); !q.Eof(); q.Next())
        linhas.push_back(q.FieldByName("Codigo_Classificacao").AsString() + "-" +
                         q.FieldByName("Classificacao_Fiscal").AsString());
    return linhas;
}

// The sign is dropped, so a negative total reads like the positive one.
std::string Extenso(const Nota& N)
{
    return UpperCase(ValorPorExtenso(std::fabs(N.Numero("VALOR_TOTAL"))));
}

int LinhaSemAsteriscos(int Linha, const std::vector<Asterisco>& Asteriscos)
{
    // A form whose totals line follows its last body line gets the carry-over line below it.
    while (std::any_of(Asteriscos.begin(), Asteriscos.end(), [&](const Asterisco& a) { return a.linha == Linha; }))
        ++Linha;
    return Linha;
}

QuebraContada::QuebraContada(TRDprint& P, int Capacidade, int Continuacao, std::function<void()> Deixa,
                             std::function<void()> Abre)
    : P_(P), capacidade_(Capacidade), continuacao_(Continuacao), deixa_(std::move(Deixa)), abre_(std::move(Abre))
{
}

// Must run before the first VerificaQuebraPagina, which relies on these values. The division
// rounds up: 45 lines at a capacity of 20 give (45 + 19) / 20 = 3 forms. The capacity must not be
// zero.
void QuebraContada::Conta(int Linhas, int PrimeiraLinha)
{
    linhas_ = Linhas;
    restantes_ = (Linhas + capacidade_ - 1) / capacidade_;
    linha_ = PrimeiraLinha;
}

// Called before a body line is printed; it leaves `linha_` on the line to use, on a new form if
// the current one is full.
void QuebraContada::VerificaQuebraPagina()
{
    // A brought-forward line takes one place of the form: at a capacity of 20 the first form
    // breaks after 20 lines, and one that opens with that line after 19. A body that fits on one
    // form never breaks.
    if (na_folha_ >= capacidade_ - trazido_ && linhas_ > capacidade_) {
        pendente_ = true;
        P_.Imp(++linha_, 28, KitImpressao::kATransportar + FormatFloat("##,###,##0.00", platform::text::FromCents(transportado_)));
        if (restantes_ != 0 || alem_da_contagem_) {
            // The old form is finished before the page change and the new one is opened after it;
            // only then does the line restart at the continuation position.
            deixa_();
            P_.Novapagina();
            abre_();
            linha_ = continuacao_;
            --restantes_;
            na_folha_ = 0;
        }
    }
    ++linha_;
    // The amount is brought forward once for each break, and only when it is above zero. It takes
    // this line, so the body line moves one further down.
    if (pendente_ && transportado_ > 0) {
        P_.Imp(linha_, 10, KitImpressao::kDeTransporte + FormatFloat("###,###,##0.00", platform::text::FromCents(transportado_)));
        trazido_ = 1;
        pendente_ = false;
        ++linha_;
    }
}

// Counting starts at `linha_inicio`, and ProximaLinha advances before it answers, so the first
// body line is the one below it.
Paginacao::Paginacao(Nota& N, const Continuacao& C, std::function<void()> Cabecalho, std::function<void()> Rodape)
    : N_(N), C_(C), cabecalho_(std::move(Cabecalho)), rodape_(std::move(Rodape)), linha_(C.linha_inicio)
{
}

// The result must be used as the print line, since the call may have moved on to a new form.
int Paginacao::ProximaLinha()
{
    ++linha_;
    ++contagem_;
    VerificaQuebraPagina();
    return linha_;
}

void Paginacao::VerificaQuebraPagina()
{
    if (contagem_ <= C_.limite)
        return;
    TRDprint& P = N_.P;
    P.Imp(LinhaSemAsteriscos(linha_, C_.asteriscos), C_.coluna_transportar, C_.texto_transportar + FormatFloat(C_.mascara_transportar, platform::text::FromCents(transportado_)));
    PreencheAsteriscos();
    // The footer is optional, but the header routine is called without a test and so must be
    // given.
    if (rodape_)
        rodape_();
    P.Novapagina();
    ++formularios_;
    cabecalho_();
    linha_ = (C_.linha_continuacao ? C_.linha_continuacao : C_.linha_inicio) + 1;
    // The brought-forward line counts as the first of the new form, and the requested line as the
    // second, so such a form holds one body line fewer.
    contagem_ = 1;
    P.Imp(linha_, C_.coluna_transporte, C_.texto_transporte + FormatFloat(C_.mascara_transporte, platform::text::FromCents(transportado_)));
    ++linha_;
    ++contagem_;
}

// Runs at each break, so a form that is followed by another gets asterisks at these fixed
// positions, and the last form does not get them from here.
void Paginacao::PreencheAsteriscos()
{
    for (const Asterisco& a : C_.asteriscos) N_.P.Imp(a.linha, a.coluna, a.texto);
}

}
