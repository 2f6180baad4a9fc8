/*
 * Runs the window that lists a manifest's invoices and starts the actions on them. The manifest
 * comes from the billing console through the RomaneioAtual hook; FormShow loads the settings and
 * the list, and Q_Nota_FiscalAfterScroll decides again on each row move which buttons are enabled.
 * Most actions go through Executa to functions that other units put into Janelas, after which
 * Ativa_Query re-reads the list. The dataset events fill, check, store and clean up around
 * inserts, edits and deletions, relying on novo_registro and numero_nota being set by the click
 * handlers first.
 */
#include "billing/U_nota_faturada.h"

#include "billing/U_AtualizaObservacaoNota.h"
#include "billing/U_DistribuicaoZidovuve.h"
#include "billing/U_Faturamento.h"
#include "billing/U_Faturamento_Nota_Saida.h"
#include "billing/U_Nota_Faturada_Volumes.h"
#include "billing/U_Receituarios.h"
#include "core/C_Global_Form.h"
#include "core/U_TALVO.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/text/DateFormat.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"

#include <stdexcept>

using namespace platform::ui;
using platform::db::Dataset;
using platform::db::Query;
using platform::text::Variant;

namespace U_nota_faturada {

// constinit makes the hook ready before any dynamic initialiser runs, so the assignment made by
// instalado cannot be undone by a later construction of the hook itself.
constinit platform::component::Hook<RomaneioConsole()> RomaneioAtual;

// The table is built on the first call, so another unit can fill its entries during its own static
// initialisation, whatever the order in which the units are initialised.
Janelas& JanelasNotaFaturada()
{
    static Janelas janelas;
    return janelas;
}

// Repeats the texts of the DECODE behind DESCRICAO_SITUACAO in Q_Nota_Fiscal. The grid shows that
// column and the legend this function, so a new state has to be added to both. An unknown state
// gives an empty text.
std::string DescricaoSituacao(const std::string& Situacao)
{
    if (Situacao == "G")
        return "Gerada";
    if (Situacao == "I")
        return "Impressa";
    if (Situacao == "C")
        return "Cancelada";
    if (Situacao == "R")
        return "Denegada";
    return {};
}

// "I" has no branch of its own: printed notes share the black of unknown or empty states.
TColor CorSituacao(const std::string& Situacao)
{
    if (Situacao == "G")
        return clGreen;
    if (Situacao == "C")
        return clGray;
    if (Situacao == "R")
        return 10853917;
    return clBlack;
}

// This test chooses the branch rules used throughout the window: automatic numbering, which name
// column is shown, the release button, and the clean-up of items, titles and lots on deletion.
bool RamoCarne(const std::string& Ramo) { return Ramo == "FRIG" || Ramo == "SOAP"; }

// Only the highest-numbered note can be undone, and not once it is printed. With 1205 as the
// highest, row 1205 in state "G" passes, row 1204 does not, and 1205 in state "I" does not either.
// The two numbers are whole, so comparing doubles for equality is exact.
bool PermiteDesfazer(const std::string& Situacao, double NotaSaida, double MaiorNota)
{
    return Situacao != "I" && NotaSaida == MaiorNota;
}

Form* Cria(Component* AOwner)
{
    // With an owner the component name is asked of it through FreeName, since an owner may already
    // hold a window called F_Nota_Faturada; without one the plain name is used.
    return Create<TF_Nota_Faturada>(AOwner, AOwner ? AOwner->FreeName("F_Nota_Faturada") : "F_Nota_Faturada");
}

namespace {

const char* const kSemConsole =
    "Notas faturadas: o console de faturamento não está aberto; não há romaneio de onde ler as notas";

// The console's current manifest row, its selected company and its flag.
RomaneioConsole DoConsole()
{
    // A closed console is an error, but an open console without a manifest row is not: the
    // manifest fields then keep their initial values and the caller gets an otherwise filled
    // result.
    TF_Faturamento* console = F_Faturamento.get();
    if (!console)
        throw std::runtime_error(kSemConsole);
    RomaneioConsole r;
    const Query& romaneio = console->Q_Romaneio;
    if (romaneio.Active() && !romaneio.IsEmpty()) {
        r.sequencial_romaneio = romaneio.FieldByName("SEQUENCIAL_ROMANEIO").AsFloat();
        r.codigo_empresa = romaneio.FieldByName("CODIGO_EMPRESA").AsFloat();
        r.zidovuve = romaneio.FieldByName("ZIDOVUVE").AsFloat();
        r.distribuir = romaneio.FieldByName("DISTRIBUIR").AsString();
    }
    // Two companies travel in the result: codigo_empresa belongs to the manifest, empresa is the
    // one selected in the console. New notes take the first, while FormShow reads Q_Parametros
    // with the second.
    const Query& empresa = console->Q_Empresa;
    if (empresa.Active() && !empresa.IsEmpty())
        r.empresa = empresa.FieldByName("CODIGO_EMPRESA").AsFloat();
    r.distribuido = console->distribuido;
    // Records only whether a component of that name exists in the application, not what state it
    // is in. AplicaRamoAoMostrar uses it to allow deletion although lots are already distributed.
    r.gera_nota_saida = App().FindComponent("F_Gera_Nota_Saida") != nullptr;
    return r;
}

// The console creates the window with itself and the window reads the console's manifest.
const bool instalado = [] {
    // The value of instalado is of no interest; its initialiser runs for these two assignments,
    // which connect the console and this window without either having to call the other directly.
    CriaNotaFaturada = Cria;
    RomaneioAtual = DoConsole;
    return true;
}();

}

}

using namespace U_nota_faturada;

namespace {

std::string Situacao(const Dataset& Q) { return Q.FieldByName("SITUACAO").AsString(); }

}

TF_Nota_Faturada::TF_Nota_Faturada(Component* AOwner, std::string AName) : TF_EntryGrid2(AOwner, std::move(AName))
{
    Caption = "Notas Faturadas";
    Width = 960;
    Height = 560;
    ConstroiConsultas();
    ConstroiControles();
}

// Runs while this class's own members still exist, so the owned components and their handlers,
// which capture this, go before the queries' data they refer to can be torn down by member
// destruction.
TF_Nota_Faturada::~TF_Nota_Faturada() { DestroyComponents(); }

void TF_Nota_Faturada::ConstroiConsultas()
{
    // The inner SELECT removes duplicates first, so the outer window functions count distinct
    // notes: for notes 101, 102 and 103 each row carries LINHA 3 and MAIOR_NOTA 103. NVL on ORIGEM
    // keeps notes without an origin, which a plain comparison with 'M' would drop. FUNCIONARIO is
    // an inner join on the database user, so someone without an employee row sees an empty list.
    Q_Nota_Fiscal.SQL().AddStrings(
        {"SELECT /*PRG#4492*/ X.*, COUNT(*) OVER () LINHA, MAX(X.NOTA_SAIDA) OVER () MAIOR_NOTA FROM (",
         "SELECT DISTINCT NOTA_SAIDA.*,",
         "       PEDIDO.NUMERO_PEDIDO,",
         "       NVL(PEDIDO.TIPO_MERCADO, 'I') TIPO_MERCADO,",
         "       SUBSTR(TALVO_VEN.CODIGO_NATUREZA(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA), 1, 20) CODIGO_NATUREZA_OPERACAO,",
         "       SUBSTR(TALVO_VEN.DESCRICAO_NATUREZA(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA), 1, 20) DESCRICAO_NATUREZA_OPERACAO,",
         "       CATEGORIA_PEDIDO.DESCRICAO DESCRICAO_CATEGORIA, CATEGORIA_PEDIDO.OPERACAO_PEDIDO,",
         "       CATEGORIA_PEDIDO.SERIE SERIE_CATEGORIA, CATEGORIA_PEDIDO.ESPECIE ESPECIE_CATEGORIA,",
         "       CATEGORIA_PEDIDO.GERA_DOC_SEM_VALIDADE_FISCAL,",
         "       TRANSPORTADORA.RAZAO_SOCIAL RAZAO_SOCIAL_TRANSPORTADORA,",
         "       CLIENTE.RAZAO_SOCIAL, CLIENTE.NOME_FANTASIA NOME_FANTAZIA,",
         "       DECODE(NOTA_SAIDA.SITUACAO, 'G', 'Gerada', 'I', 'Impressa', 'C', 'Cancelada', 'R', 'Denegada') DESCRICAO_SITUACAO,",
         "       DECODE(ESPECIE_COBRANCA.TIPO, 'CO', 'Sim', 'Não') BOLETO,",
         "       DECODE(ESPECIE_COBRANCA.TIPO, 'CA', 'Sim', 'Não') DUPLICATA,",
         "       FUNCIONARIO.ALTERAR_NOTA_SAIDA,",
         "       EMPRESA.CODIGO_PAIS, TALVO.SO_NUMERO(EMPRESA.CGC) CNPJ, EMPRESA.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA, EMPRESA.SIF,",
         "       (SELECT COUNT(*) FROM TALVO_FIN.RELACIONAMENTO_TITULO_RECEBER RT",
         "          JOIN TALVO_FIN.TITULO_RECEBER TR ON TR.SEQUENCIAL_TITULO_RECEBER = RT.SEQUENCIAL_TITULO_RECEBER",
         "         WHERE RT.SEQUENCIAL_NOTA_SAIDA = NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA",
         "           AND NVL(RT.SEQUENCIAL_PEDIDO, NOTA_SAIDA.SEQUENCIAL_PEDIDO) = NOTA_SAIDA.SEQUENCIAL_PEDIDO) EXISTE_TITULO",
         "  FROM TALVO_MAT.NOTA_SAIDA NOTA_SAIDA",
         "  LEFT JOIN TALVO_VEN.PEDIDO PEDIDO ON PEDIDO.SEQUENCIAL_PEDIDO = NOTA_SAIDA.SEQUENCIAL_PEDIDO",
         "  JOIN TALVO_FIN.CLIENTE CLIENTE ON CLIENTE.CODIGO_CLIENTE = NOTA_SAIDA.CODIGO_CLIENTE",
         "  JOIN TALVO_VEN.ROMANEIO ROMANEIO ON ROMANEIO.SEQUENCIAL_ROMANEIO = NOTA_SAIDA.SEQUENCIAL_ROMANEIO",
         "  LEFT JOIN TALVO_FIN.ESPECIE_COBRANCA ESPECIE_COBRANCA ON ESPECIE_COBRANCA.ID_ESPECIE_COBRANCA = PEDIDO.ID_ESPECIE_COBRANCA",
         "  LEFT JOIN TALVO_VEN.TRANSPORTADORA TRANSPORTADORA ON TRANSPORTADORA.SEQUENCIAL_TRANSPORTADORA = NOTA_SAIDA.SEQUENCIAL_TRANSPORTADORA",
         "  JOIN TALVO_VEN.CATEGORIA_PEDIDO CATEGORIA_PEDIDO ON CATEGORIA_PEDIDO.SEQUENCIAL_CATEGORIA_PEDIDO = NOTA_SAIDA.SEQUENCIAL_CATEGORIA_PEDIDO",
         "  JOIN TALVO_RH.FUNCIONARIO FUNCIONARIO ON FUNCIONARIO.USERNAME = USER",
         "  JOIN TALVO_FIS.EMPRESA EMPRESA ON EMPRESA.CODIGO_EMPRESA = NOTA_SAIDA.CODIGO_EMPRESA",
         "  LEFT JOIN TALVO_FIS.PAIS PAIS ON PAIS.CODIGO_PAIS = EMPRESA.CODIGO_PAIS",
         " WHERE NOTA_SAIDA.SEQUENCIAL_ROMANEIO = :romaneio",
         "   AND ROMANEIO.SEQUENCIAL_ROMANEIO > 0",
         "   AND NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA > 0",
         "   AND NVL(NOTA_SAIDA.ORIGEM, ' ') <> 'M'",
         ") X ORDER BY X.NOTA_SAIDA"});
    // Posts stay in memory until Q_Nota_FiscalAfterPost applies them. The list is a join with
    // computed columns, so the statements of Upd_Nota_Fiscal say what is written to NOTA_SAIDA;
    // display columns such as BOLETO and DUPLICATA are in none of them.
    Q_Nota_Fiscal.SetCachedUpdates(true);
    Q_Nota_Fiscal.UpdateObject = &Upd_Nota_Fiscal;
    // The note number is missing from this list on purpose of safety for edits: a changed
    // NOTA_SAIDA in an edited row would not reach the table, as only the INSERT writes it. TRUNC
    // drops the time of day from both dates.
    const char* colunas =
        "SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO, CODIGO_EMPRESA = :CODIGO_EMPRESA, ESPECIE = :ESPECIE, SERIE = :SERIE,"
        " DATA_SAIDA = TRUNC(:DATA_SAIDA), DATA_EMISSAO = TRUNC(:DATA_EMISSAO), TOTAL_PRODUTOS = :TOTAL_PRODUTOS,"
        " VALOR_TOTAL = :VALOR_TOTAL, QUANTIDADE_VOLUMES = :QUANTIDADE_VOLUMES, ESPECIE_VOLUMES = :ESPECIE_VOLUMES,"
        " MARCA = :MARCA, SITUACAO = :SITUACAO, SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO, PESO_LIQUIDO = :PESO_LIQUIDO,"
        " PESO_BRUTO = :PESO_BRUTO, CODIGO_CLIENTE = :CODIGO_CLIENTE, SEQUENCIAL_TRANSPORTADORA = :SEQUENCIAL_TRANSPORTADORA,"
        " TIPO_FRETE = :TIPO_FRETE, FRETE = :FRETE, OBSERVACOES = :OBSERVACOES,"
        " SEQUENCIAL_CATEGORIA_PEDIDO = :SEQUENCIAL_CATEGORIA_PEDIDO, OBSERVACOES_CORPO = :OBSERVACOES_CORPO,"
        " SELO_FISCAL = :SELO_FISCAL, SEQUENCIAL_CONDICAO_PAGAMENTO = :SEQUENCIAL_CONDICAO_PAGAMENTO,"
        " ALIQUOTA_FRETE = :ALIQUOTA_FRETE, SELO_FISCAL_NUMERO = :SELO_FISCAL_NUMERO,"
        " SELO_FISCAL_DIGITO = :SELO_FISCAL_DIGITO, SELO_FISCAL_SERIE = :SELO_FISCAL_SERIE";
    Upd_Nota_Fiscal.ModifySQL.Add("UPDATE /*PRG#4492*/ TALVO_MAT.NOTA_SAIDA SET");
    Upd_Nota_Fiscal.ModifySQL.Add(colunas);
    // The row is found by the key it had before the edit, which the OLD_ prefix stands for.
    Upd_Nota_Fiscal.ModifySQL.Add("WHERE SEQUENCIAL_NOTA_SAIDA = :OLD_SEQUENCIAL_NOTA_SAIDA");
    Upd_Nota_Fiscal.InsertSQL.Add(
        "INSERT /*PRG#4492*/ INTO TALVO_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, NOTA_SAIDA, SEQUENCIAL_PEDIDO, CODIGO_EMPRESA,"
        " ESPECIE, SERIE, DATA_SAIDA, DATA_EMISSAO, TOTAL_PRODUTOS, VALOR_TOTAL, QUANTIDADE_VOLUMES, ESPECIE_VOLUMES,"
        " MARCA, SITUACAO, SEQUENCIAL_ROMANEIO, PESO_LIQUIDO, PESO_BRUTO, CODIGO_CLIENTE, SEQUENCIAL_TRANSPORTADORA,"
        " TIPO_FRETE, FRETE, OBSERVACOES, SEQUENCIAL_CATEGORIA_PEDIDO, OBSERVACOES_CORPO, SELO_FISCAL,"
        " SEQUENCIAL_CONDICAO_PAGAMENTO, ALIQUOTA_FRETE, SELO_FISCAL_NUMERO, SELO_FISCAL_DIGITO, SELO_FISCAL_SERIE)");
    Upd_Nota_Fiscal.InsertSQL.Add(
        "VALUES (:SEQUENCIAL_NOTA_SAIDA, :NOTA_SAIDA, :SEQUENCIAL_PEDIDO, :CODIGO_EMPRESA, :ESPECIE, :SERIE,"
        " TRUNC(:DATA_SAIDA), TRUNC(:DATA_EMISSAO), :TOTAL_PRODUTOS, :VALOR_TOTAL, :QUANTIDADE_VOLUMES, :ESPECIE_VOLUMES,"
        " :MARCA, :SITUACAO, :SEQUENCIAL_ROMANEIO, :PESO_LIQUIDO, :PESO_BRUTO, :CODIGO_CLIENTE,"
        " :SEQUENCIAL_TRANSPORTADORA, :TIPO_FRETE, :FRETE, :OBSERVACOES, :SEQUENCIAL_CATEGORIA_PEDIDO,"
        " :OBSERVACOES_CORPO, :SELO_FISCAL, :SEQUENCIAL_CONDICAO_PAGAMENTO, :ALIQUOTA_FRETE, :SELO_FISCAL_NUMERO,"
        " :SELO_FISCAL_DIGITO, :SELO_FISCAL_SERIE)");
    Upd_Nota_Fiscal.DeleteSQL.Add(
        "DELETE /*PRG#4492*/ FROM TALVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = :OLD_SEQUENCIAL_NOTA_SAIDA");
    // An insert passes through AfterInsert for the defaults, BeforePost for checks and the final
    // number, and AfterPost for the write. A deletion passes through BeforeDelete for the
    // dependent rows and AfterDelete for the lots. An Abort in a Before handler stops the
    // operation before the row is touched.
    Q_Nota_Fiscal.AfterScroll = [this](Dataset& d) { Q_Nota_FiscalAfterScroll(d); };
    Q_Nota_Fiscal.AfterInsert = [this](Dataset& d) { Q_Nota_FiscalAfterInsert(d); };
    Q_Nota_Fiscal.BeforePost = [this](Dataset& d) { Q_Nota_FiscalBeforePost(d); };
    Q_Nota_Fiscal.AfterPost = [this](Dataset& d) { Q_Nota_FiscalAfterPost(d); };
    Q_Nota_Fiscal.BeforeDelete = [this](Dataset& d) { Q_Nota_FiscalBeforeDelete(d); };
    Q_Nota_Fiscal.AfterDelete = [this](Dataset& d) { Q_Nota_FiscalAfterDelete(d); };

    // Cancelled and denied notes stay in the list but not in the sum: with 100 generated, 50
    // printed and 30 cancelled the total is 150, while the count beside it says 3. NVL gives 0 for
    // a manifest without live notes.
    Q_Total.SQL().AddStrings({"SELECT /*PRG#4492*/ NVL(SUM(VALOR_TOTAL), 0) VALOR_TOTAL FROM TALVO_MAT.NOTA_SAIDA",
                              " WHERE SEQUENCIAL_ROMANEIO = :romaneio AND SITUACAO NOT IN ('C', 'R') AND SEQUENCIAL_NOTA_SAIDA > 0"});
    // The weight is added up from the item rows, not from the notes' own weight columns, and
    // leaves out the same two states as the value total.
    Q_Peso_Romaneio.SQL().AddStrings(
        {"SELECT /*PRG#4492*/ NVL(SUM(I.PESO), 0) PESO FROM TALVO_VEN.ITEM_SAIDA_PRODUTO I",
         "  JOIN TALVO_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_NOTA_SAIDA = I.SEQUENCIAL_NOTA_SAIDA",
         " WHERE N.SEQUENCIAL_ROMANEIO = :sequencial_romaneio AND N.SITUACAO NOT IN ('C', 'R')"});
    Q_Parametros.SQL().AddStrings({"SELECT /*PRG#4492*/ UTILIZA_SELO_FISCAL, SERIE, IMPRIME_FRETE_NOTA,",
                                   "       PERCENTUAL_BASE, IMPRIME_TIPO_NOTA, IMPRIME_IPI_NOTA, DESCONTO_FRETE_ITEM,",
                                   "       CFOP_FRETE_DE, CFOP_FRETE_FE, FORNECEDOR_FRETE, TRAVAR_FAT_VALOR_DIVERGENTE",
                                   "  FROM TALVO_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :codigo_empresa"});
    // Dealer orders here are those whose agent has the commission type 3.
    Q_VerificaZidovuve.SQL().AddStrings({"SELECT /*PRG#4492*/ COUNT(*) QUANTIDADE FROM TALVO_VEN.PEDIDO P",
                                         "  JOIN TALVO_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = P.CODIGO_REPRESENTANTE",
                                         " WHERE P.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO AND R.ID_TIPO_COMISSAO = 3"});
    Q_VerificaDistribuicao.SQL().AddStrings(
        {"SELECT /*PRG#4492*/ DECODE(DISTRIBUIR, 'C', 1, 0) QUANTIDADE FROM TALVO_VEN.ROMANEIO",
         " WHERE SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO"});
    // Counts the manifest's lots that are marked distributed and also tied to an invoice item.
    // Zero means nothing is distributed yet, which is when the add and delete buttons are handed
    // back to the user's right.
    Q_Distribuido.SQL().AddStrings({"SELECT /*PRG#4492*/ COUNT(*) quantidade FROM TALVO_VEN.ITEM_PEDIDO_LOTE L",
                                    "  JOIN TALVO_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = L.SEQUENCIAL_PEDIDO",
                                    " WHERE P.SEQUENCIAL_ROMANEIO = :sequencial_romaneio AND L.DISTRIBUIDO = 1",
                                    "   AND L.ID_ITEM_SAIDA_PRODUTO IS NOT NULL"});
    // Finds whether the order behind a note already has a cancelled or denied one; if so, the
    // generated note may not be deleted.
    Q_VerificaBExcluir.SQL().AddStrings({"SELECT /*PRG#4492*/ SEQUENCIAL_NOTA_SAIDA FROM TALVO_MAT.NOTA_SAIDA",
                                         " WHERE SEQUENCIAL_PEDIDO = :sequencial_pedido AND SITUACAO IN ('C', 'R')"});
    // A row comes back only when the manifest's carrier has the tax number of a company of the
    // group in the branch 'TRAN'. Both numbers go through the same SO_NUMERO conversion before
    // they are compared.
    Q_Romaneio.SQL().AddStrings({"SELECT /*PRG#4492*/ 1 FROM TALVO_VEN.ROMANEIO R",
                                 "  JOIN TALVO_VEN.TRANSPORTADORA T ON T.SEQUENCIAL_TRANSPORTADORA = R.SEQUENCIAL_TRANSPORTADORA",
                                 "  JOIN TALVO_FIS.EMPRESA E ON TALVO.SO_NUMERO(E.CGC) = TALVO.SO_NUMERO(T.CGC)",
                                 " WHERE R.SEQUENCIAL_ROMANEIO = :sequencial_romaneio AND E.RAMO_ATIVIDADE = 'TRAN'"});
    // Lists the live notes that still lack a freight bill, so an empty result means that none is
    // left to generate.
    Q_VerificaFreteCTRC.SQL().AddStrings({"SELECT /*PRG#4492*/ N.SEQUENCIAL_NOTA_SAIDA FROM TALVO_MAT.NOTA_SAIDA N",
                                          " WHERE N.SEQUENCIAL_ROMANEIO = :sequencial_romaneio AND N.SITUACAO NOT IN ('C', 'R')",
                                          "   AND NOT EXISTS (SELECT 1 FROM TALVO_PEC.FRETE_CTRC F",
                                          "                    WHERE F.SEQUENCIAL_NOTA_SAIDA = N.SEQUENCIAL_NOTA_SAIDA)"});
    // One row per note with what the layouts print; customers abroad ("EX") without tax ids,
    // postal code, telephone or state; under the entity methods the customer's address, tax number
    // and registration are its entity's.
    Q_Imprime_Nota.SQL().AddStrings(
        {"SELECT /*PRG#4492*/ NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA, NOTA_SAIDA.NOTA_SAIDA, NOTA_SAIDA.SEQUENCIAL_PEDIDO,",
         "       NOTA_SAIDA.CODIGO_FORNECEDOR, NOTA_SAIDA.ESPECIE, NOTA_SAIDA.SERIE, NOTA_SAIDA.DATA_SAIDA,",
         "       TO_CHAR(SYSDATE, 'HH24:MI:SS') HORA_SAIDA, NOTA_SAIDA.DATA_EMISSAO, NOTA_SAIDA.TOTAL_PRODUTOS,",
         "       NOTA_SAIDA.VALOR_TOTAL, NOTA_SAIDA.OBSERVACOES, NOTA_SAIDA.DESCONTO, NOTA_SAIDA.FRETE,",
         "       NOTA_SAIDA.DESPESAS_ACESSORIAS, NOTA_SAIDA.OBSERVACOES_LIVROS_FISCAIS, NOTA_SAIDA.OBSERVACOES_CORPO,",
         "       NOTA_SAIDA.OBSERVACOES_ADICIONAIS, NOTA_SAIDA.QUANTIDADE_VOLUMES, NOTA_SAIDA.ESPECIE_VOLUMES,",
         "       NOTA_SAIDA.MARCA, NOTA_SAIDA.SITUACAO, NOTA_SAIDA.PRORROGACAO_VENCIMENTO, NOTA_SAIDA.DESCONTO_VALOR,",
         "       NOTA_SAIDA.SEQUENCIAL_ROMANEIO, NOTA_SAIDA.VALOR_ICMS_FRETE,",
         "       DECODE(NOTA_SAIDA.TIPO_FRETE, 'C', '1', '2') TIPO_FRETE, NOTA_SAIDA.SEQUENCIAL_LANCAMENTO,",
         "       NOTA_SAIDA.PESO_BRUTO, NOTA_SAIDA.PESO_LIQUIDO, CONDICAO.DESCRICAO PRAZO_PAGAMENTO,",
         "       (SELECT SUM(PC.DIAS) FROM TALVO_VEN.PARCELA_CONDICAO PC",
         "         WHERE PC.SEQUENCIAL_CONDICAO_PAGAMENTO = NOTA_SAIDA.SEQUENCIAL_CONDICAO_PAGAMENTO) DIAS,",
         "       ENTIDADE.CODIGO_ENTIDADE || ' - ' || ENTIDADE.NOME NOME_CLIENTE, ENTIDADE.NOME NOME_ENTIDADE_CLIENTE,",
         "       NOTA_SAIDA.CODIGO_CLIENTE, CLIENTE.SEQUENCIAL_MODELO_ROTULO, PEDIDO.SEQUENCIAL_REGIAO_VENDA,",
         "       CLIENTE.RAZAO_SOCIAL RAZAO_SOCIAL_CLIENTE, CLIENTE.NOME_FANTASIA NOME_FANTAZIA,",
         "       CASE WHEN CONFIGURACAO.CALCULO_FATURAMENTO IN ('METODO_C', 'METODO_F')",
         "            THEN TRIM(ENTIDADE.ENDERECO || ' ' || ENTIDADE.NUMERO_ENDERECO)",
         "            ELSE TRIM(CLIENTE.ENDERECO || ' ' || CLIENTE.NUMERO) END ENDERECO_CLIENTE,",
         "       CASE WHEN CONFIGURACAO.CALCULO_FATURAMENTO IN ('METODO_C', 'METODO_F') THEN ENTIDADE.BAIRRO",
         "            ELSE CLIENTE.BAIRRO END BAIRRO_CLIENTE,",
         "       CASE WHEN CLIENTE.UF = 'EX' THEN NULL",
         "            WHEN CONFIGURACAO.CALCULO_FATURAMENTO IN ('METODO_C', 'METODO_F')",
         "            THEN REPLACE(REPLACE(REPLACE(ENTIDADE.CPF_CNPJ, '.'), '-'), '/')",
         "            ELSE TALVO.SO_NUMERO(CLIENTE.CGC) END CGC_CLIENTE,",
         "       CASE WHEN CLIENTE.UF = 'EX' THEN NULL",
         "            WHEN CONFIGURACAO.CALCULO_FATURAMENTO IN ('METODO_C', 'METODO_F') THEN ENTIDADE.RG_INSCRICAO",
         "            ELSE CLIENTE.INSCRICAO_ESTADUAL END INSCRICAO_ESTADUAL_CLIENTE,",
         "       ENTIDADE.EMAIL E_MAIL,",
         "       CASE WHEN CLIENTE.UF = 'EX' THEN NULL",
         "            WHEN CONFIGURACAO.CALCULO_FATURAMENTO IN ('METODO_C', 'METODO_F') THEN ENTIDADE.FONE",
         "            ELSE CLIENTE.FONE END FONE_CLIENTE,",
         "       CLIENTE.FAX FAX_CLIENTE, CLIENTE.CEP_COBRANCA,",
         "       CASE WHEN CONFIGURACAO.CALCULO_FATURAMENTO IN ('METODO_C', 'METODO_F') THEN ENTIDADE.CIDADE",
         "            ELSE CLIENTE.CIDADE END CIDADE_CLIENTE,",
         "       CLIENTE.CIDADE_COBRANCA, CLIENTE.CAIXA_POSTAL,",
         "       TRIM(CLIENTE.ENDERECO_COBRANCA || ' ' || CLIENTE.NUMERO_COBRANCA) ENDERECO_COBRANCA,",
         "       CLIENTE.BAIRRO_COBRANCA, CLIENTE.UF_COBRANCA, ENTIDADE.TIPO_ENTIDADE,",
         "       CASE WHEN CLIENTE.UF = 'EX' THEN NULL",
         "            WHEN CONFIGURACAO.CALCULO_FATURAMENTO IN ('METODO_C', 'METODO_F') THEN ENTIDADE.CEP",
         "            ELSE CLIENTE.CEP END CEP_CLIENTE,",
         "       CLIENTE.E_MAIL_COBRANCA, CLIENTE.FONE_COBRANCA, CLIENTE.FAX_COBRANCA, CLIENTE.CAIXA_POSTAL_COBRANCA,",
         "       CLIENTE.TIPO_PESSOA,",
         "       CASE WHEN CLIENTE.UF = 'EX' THEN NULL",
         "            WHEN CONFIGURACAO.CALCULO_FATURAMENTO IN ('METODO_C', 'METODO_F') THEN ENTIDADE.UF",
         "            ELSE CLIENTE.UF END UF_CLIENTE,",
         "       CLIENTE.CGC_MATRIZ, CLIENTE.CODIGO_CONTA_CONTABIL, CLIENTE.SUFRAMA, CLIENTE.DATA_VALIDADE_SUFRAMA,",
         "       CLIENTE.LIMITE_CREDITO, CLIENTE.PONTO_REFERENCIA, EMPRESA.RAMO_ATIVIDADE,",
         "       TRANSPORTADORA.TIPO_PESSOA TIPO_PESSOA_TRANSP, NOTA_SAIDA.SEQUENCIAL_TRANSPORTADORA,",
         "       NVL(TRANSPORTADORA.RAZAO_SOCIAL, 'O PROPRIO') RAZAO_SOCIAL_TRANSPORTADORA,",
         "       TRANSPORTADORA.ENDERECO || ' ' || TRANSPORTADORA.NUMERO ENDERECO_TRANSPORTADORA,",
         "       TRANSPORTADORA.BAIRRO BAIRRO_TRANSPORTADORA, TRANSPORTADORA.CIDADE CIDADE_TRANSPORTADORA,",
         "       TRANSPORTADORA.CEP CEP_TRANSPORTADORA, TRANSPORTADORA.UF UF_TRANSPORTADORA,",
         "       TALVO.SO_NUMERO(TRANSPORTADORA.CGC) CGC_TRANSPORTADORA,",
         "       TRANSPORTADORA.INSCRICAO_ESTADUAL INSCRICAO_ESTADUAL_TRANSP,",
         "       NVL(TRANSPORTADORA.TELEFONE, ENTIDADE_TRANSPORTADORA.FONE) FONE_TRANSPORTADORA,",
         "       TRANSPORTADORA.FAX FAX_TRANSPORTADORA, ROMANEIO.PLACA_VEICULO,",
         "       NOTA_SAIDA.CODIGO_EMPRESA, PEDIDO.NUMERO_PEDIDO, PEDIDO.PEDIDO_CLIENTE, PEDIDO.CODIGO_REPRESENTANTE,",
         "       PEDIDO.OBSERVACAO_NOTA, PEDIDO.OBSERVACAO_CORPO_NOTA, PEDIDO.DESCONTO_PROMOCIONAL,",
         "       PEDIDO.DESCONTO_CONCEDIDO, PEDIDO.SEQUENCIAL_REDESPACHO, PEDIDO.VALOR_FRETE, PEDIDO.DESCONTO_DUPLICATA,",
         "       PEDIDO.ORDEM_CARREGAMENTO,",
         "       (SELECT MIN(P2.ORDEM_CARREGAMENTO) FROM TALVO_VEN.PEDIDO P2",
         "         WHERE P2.SEQUENCIAL_ROMANEIO = NOTA_SAIDA.SEQUENCIAL_ROMANEIO) MENOR_ORDEM_CARREGAMENTO,",
         "       ROMANEIO.VALOR_FRETE FRETE_ROMANEIO, PEDIDO.EMBARCACAO, PEDIDO.TIPO_TRANSPORTE,",
         "       REPRESENTANTE.CODIGO_REPRESENTANTE || '-' || REPRESENTANTE.NOME_FANTASIA REPRESENTANTE_FANTASIA,",
         "       REPRESENTANTE.NOME_FANTASIA NOME_FANTASIA_REPRESENTANTE, REPRESENTANTE.FONE FONE_REPRESENTANTE,",
         "       TALVO_VEN.CODIGO_NATUREZA(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) CODIGO_NATUREZA_OPERACAO,",
         "       TALVO_VEN.DESCRICAO_NATUREZA(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) DESCRICAO_NATUREZA_OPERACAO,",
         "       TALVO_FIS.BASE_ICMS(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) BASE_ICMS,",
         "       TALVO_FIS.VALOR_ICMS(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) IMPOSTO_ICMS,",
         "       TALVO_FIS.VALOR_IPI(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) VALOR_TOTAL_IPI,",
         "       CATEGORIA.DESCRICAO DESCRICAO_CATEGORIA, ESPECIE_COBRANCA.TIPO,",
         "       NVL(TIPO_CLIENTE.DESTACA_ICMS, 1) DESTACA_ICMS, NOTA_SAIDA.SELO_FISCAL, PEDIDO.DATA_EMISSAO DATA_PEDIDO,",
         "       NOTA_SAIDA.SEQUENCIAL_CATEGORIA_PEDIDO CATEGORIA_PEDIDO_NOTA,",
         "       NVL(TIPO_CLIENTE.CALCULA_FRETE, 0) CALCULA_FRETE, CATEGORIA.CATEGORIA_SEROSA,",
         "       CATEGORIA.CALCULA_ICMS_SOBRE_FRETE, CATEGORIA.SERIE SERIE_CATEGORIA, CATEGORIA.ESPECIE ESPECIE_CATEGORIA,",
         "       LOCAL_ENTREGA.NOME FILIAL_LOCAL_ENTREGA, CATEGORIA.VALIDA_SUFRAMA,",
         "       TALVO_FIS.BASE_ICMS_SUBSTITUICAO(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) BASE_ICMS_SUBSTITUICAO,",
         "       TALVO_FIS.VALOR_ICMS_SUBSTITUICAO(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) IMPOSTO_ICMS_SUBSTITUICAO,",
         "       CATEGORIA.VENDA_ORGAO_PUBLICO",
         "  FROM TALVO_MAT.NOTA_SAIDA NOTA_SAIDA",
         "  LEFT JOIN TALVO_VEN.PEDIDO PEDIDO ON PEDIDO.SEQUENCIAL_PEDIDO = NOTA_SAIDA.SEQUENCIAL_PEDIDO",
         "  LEFT JOIN TALVO_VEN.TRANSPORTADORA TRANSPORTADORA",
         "    ON TRANSPORTADORA.SEQUENCIAL_TRANSPORTADORA = NOTA_SAIDA.SEQUENCIAL_TRANSPORTADORA",
         "  LEFT JOIN TALVO_VEN.ENTIDADE ENTIDADE_TRANSPORTADORA ON ENTIDADE_TRANSPORTADORA.ID_ENTIDADE = TRANSPORTADORA.ID_ENTIDADE",
         "  JOIN TALVO_VEN.ROMANEIO ROMANEIO ON ROMANEIO.SEQUENCIAL_ROMANEIO = NOTA_SAIDA.SEQUENCIAL_ROMANEIO",
         "  JOIN TALVO_FIN.CLIENTE CLIENTE ON CLIENTE.CODIGO_CLIENTE = NOTA_SAIDA.CODIGO_CLIENTE",
         "  LEFT JOIN TALVO_VEN.ENTIDADE ENTIDADE ON ENTIDADE.ID_ENTIDADE = CLIENTE.ID_ENTIDADE",
         "  LEFT JOIN TALVO_FIN.REPRESENTANTE REPRESENTANTE ON REPRESENTANTE.CODIGO_REPRESENTANTE = PEDIDO.CODIGO_REPRESENTANTE",
         "  LEFT JOIN TALVO_VEN.CONDICAO_PAGAMENTO CONDICAO",
         "    ON CONDICAO.SEQUENCIAL_CONDICAO_PAGAMENTO = NOTA_SAIDA.SEQUENCIAL_CONDICAO_PAGAMENTO",
         "  JOIN TALVO_VEN.CATEGORIA_PEDIDO CATEGORIA",
         "    ON CATEGORIA.SEQUENCIAL_CATEGORIA_PEDIDO = NOTA_SAIDA.SEQUENCIAL_CATEGORIA_PEDIDO",
         "  LEFT JOIN TALVO_FIN.TIPO_CLIENTE TIPO_CLIENTE ON TIPO_CLIENTE.ID_TIPO_CLIENTE = CLIENTE.ID_TIPO_CLIENTE",
         "  LEFT JOIN TALVO_FIN.LOCAL_ENTREGA LOCAL_ENTREGA",
         "    ON LOCAL_ENTREGA.SEQUENCIAL_LOCAL_ENTREGA = PEDIDO.SEQUENCIAL_LOCAL_ENTREGA",
         "  LEFT JOIN TALVO_FIN.ESPECIE_COBRANCA ESPECIE_COBRANCA ON ESPECIE_COBRANCA.ID_ESPECIE_COBRANCA = PEDIDO.ID_ESPECIE_COBRANCA",
         "  JOIN TALVO_FIS.EMPRESA EMPRESA ON EMPRESA.CODIGO_EMPRESA = NOTA_SAIDA.CODIGO_EMPRESA",
         "  CROSS JOIN TALVO.CONFIG_TALVO CONFIGURACAO",
         " WHERE 1 = 1"});
    MainTable = &Q_Nota_Fiscal;
}

void TF_Nota_Faturada::ConstroiControles()
{
    // The inherited record and print actions are hidden because the window brings its own buttons.
    // The casts give the differently typed buttons one common type, which the braced list needs.
    for (Control* oculto : {static_cast<Control*>(B_Novo), static_cast<Control*>(B_Altera),
                            static_cast<Control*>(B_Exclui), static_cast<Control*>(B_Filtro),
                            static_cast<Control*>(B_Print)})
        oculto->Visible = false;
    for (MenuItem* oculto : {Novo1, Altera1, Exclui1, Filtro1, Imprime1})
        oculto->Visible = false;
    auto botao = [this](const char* nome, const char* texto, NotifyEvent evento, int largura = 70) {
        auto* b = CriaBotaoBarra(*this, ToolBar1, nome, texto, "", largura);
        b->OnClick = std::move(evento);
        return b;
    };
    // Keeps the pointer to the member, not the function itself, so the entry of Janelas is looked
    // up at each click. A function filled in after this window was built is therefore found, and
    // one still empty ends in the exception of Executa.
    auto janela = [this](std::function<void(TF_Nota_Faturada&)> Janelas::*membro) {
        return [this, membro](Component*) { Executa(JanelasNotaFaturada().*membro); };
    };
    B_Desfazer = botao("B_Desfazer", "&Desfazer", [this](Component* s) { B_DesfazerClick(s); });
    B_Desfazer->Hint = "Exclui as Notas Fiscais geradas e volta a situação do Pedido para Aprovado.";
    B_Desfazer->ShowHint = true;
    b_imprime_nota = botao("b_imprime_nota", "&Nota Fiscal", janela(&Janelas::ImprimeNota), 80);
    b_imprime_boleto = botao("b_imprime_boleto", "&Boleto", janela(&Janelas::ImprimeBoleto));
    b_imprime_duplicata = botao("b_imprime_duplicata", "&Duplicata", janela(&Janelas::ImprimeDuplicata));
    b_Selecionar = botao("b_Selecionar", "Selecionar &Todos", [this](Component* s) { b_SelecionarClick(s); }, 110);
    b_volumes = botao("b_volumes", "&Alterar Volumes", [this](Component* s) { b_volumesClick(s); }, 110);
    b_Exportacao_Frete = botao("b_Exportacao_Frete", "Gerar CTRC", [this](Component* s) { b_Exportacao_FreteClick(s); }, 75);
    SpeedButton2 = botao("SpeedButton2", "Alterar Obs", [this](Component* s) { SpeedButton2Click(s); });
    SpeedButton1 = botao("SpeedButton1", "Liberar Notas", [this](Component* s) { SpeedButton1Click(s); }, 90);
    b_ordem_entrega = botao("b_ordem_entrega", "&Ordem Entrega", janela(&Janelas::OrdemEntrega), 100);

    DBGrid1 = new DBGrid(this, "DBGrid1", this);
    DBGrid1->MultiSelect = true;
    DBGrid1->SetDataSource(&DS_Nota_Fiscal);
    // The positions matter elsewhere: AplicaRamoAoMostrar sets the widths of columns 4 and 5,
    // MascaraSelo that of column 10, and the read-only loop below works with 1 and 10 to 14.
    // Moving a column means changing these indexes too.
    DBGrid1->Columns = {{"NUMERO_PEDIDO", "Pedido"},       {"SEQUENCIAL_CATEGORIA_PEDIDO", "Categoria"},
                        {"NOTA_SAIDA", "Nota Fiscal"},     {"CODIGO_CLIENTE", "Cliente"},
                        {"RAZAO_SOCIAL", "Razão Social"},  {"NOME_FANTAZIA", "Fantasia", 0},
                        {"VALOR_TOTAL", "Valor"},          {"DESCRICAO_SITUACAO", "Situação"},
                        {"BOLETO", "Boleto"},              {"DUPLICATA", "Duplicata"},
                        {"SELO_FISCAL_NUMERO", "Selo Fiscal"}, {"SELO_FISCAL_DIGITO", "Díg."},
                        {"SELO_FISCAL_SERIE", "Serie"},    {"DATA_EMISSAO", "Emissão"},
                        {"DATA_SAIDA", "Saída"}};
    // Only the category, the three seal columns and the two dates are typed in the grid.
    for (std::size_t i = 0; i < DBGrid1->Columns.size(); ++i)
        DBGrid1->Columns[i].ReadOnly = !(i == 1 || (i >= 10 && i <= 14));
    // The row colour is asked for at drawing time, so a changed state shows without anything being
    // stored per row.
    DBGrid1->OnRowColor = [this](DBGrid& grade, Dataset& linha) { return DBGrid1DrawColumnCell(grade, linha); };
    DBGrid1->OnDblClick = [this](Component* s) { DBGrid1DblClick(s); };
    Grid = DBGrid1;

    auto* lateralPainel = new Panel(this, "Panel_Botoes", this);
    auto lateral = [this, lateralPainel](const char* nome, const char* texto, NotifyEvent evento) {
        auto* b = new Button(this, nome, lateralPainel);
        b->Caption = texto;
        b->OnClick = std::move(evento);
        return b;
    };
    b_Cancelar = lateral("b_Cancelar", "&Cancela", [this](Component* s) { b_CancelarClick(s); });
    b_Adiciona = lateral("b_Adiciona", "&Adiciona", [this](Component* s) { b_AdicionaClick(s); });
    b_modifica = lateral("b_modifica", "&Modifica", [this](Component* s) { b_modificaClick(s); });
    b_excluir = lateral("b_excluir", "&Exclui", [this](Component* s) { b_excluirClick(s); });
    b_receituario = lateral("b_receituario", "&Receituário", janela(&Janelas::Receituario));
    lbl_Quantidade = new Label(this, "lbl_Quantidade", this);
    lbl_Peso = new Label(this, "lbl_Peso", this);
    lbl_Valor = new Label(this, "lbl_Valor", this);
    // The grid with the side buttons on its right and the three totals under it.
    U_DistribuicaoZidovuve::Posiciona(DBGrid1, 4, 44, 820, 420);
    U_DistribuicaoZidovuve::Posiciona(lateralPainel, 828, 44, 120, 160);
    // The five buttons get the tops 1, 31, 61, 91 and 121. MostraReceituario later moves the last
    // one, depending on whether the three in the middle are visible.
    int topo = 1;
    for (Button* b : {b_Cancelar, b_Adiciona, b_modifica, b_excluir, b_receituario}) {
        U_DistribuicaoZidovuve::Posiciona(b, 4, topo, 110, 25);
        topo += 30;
    }
    // The captions start at 8, 248 and 488; the value labels placed below start 82 pixels further
    // right, at 90, 330 and 570, just past the 80-pixel captions.
    int esquerda = 8;
    for (auto [nome, rotulo] : {std::pair{"Label_Quantidade", "Quantidade"}, std::pair{"Label_Peso", "Peso Total"},
                                std::pair{"Label_Valor", "Valor Total"}}) {
        auto* legenda = new Label(this, nome, this);
        legenda->Caption = rotulo;
        U_DistribuicaoZidovuve::Posiciona(legenda, esquerda, 476, 80, 13);
        esquerda += 240;
    }
    U_DistribuicaoZidovuve::Posiciona(lbl_Quantidade, 90, 476, 120, 13);
    U_DistribuicaoZidovuve::Posiciona(lbl_Peso, 330, 476, 120, 13);
    U_DistribuicaoZidovuve::Posiciona(lbl_Valor, 570, 476, 120, 13);
    CriaLegenda();
    CriaMenuGrade();
}

// The items of the record actions press their button only while it is shown and enabled, those of
// the print actions while it is enabled; "&Legenda" does nothing.
void TF_Nota_Faturada::CriaMenuGrade()
{
    // Each entry holds the address of the menu item member, because the items do not exist yet and
    // the loop stores the created one there. The buttons must exist already, which is why the menu
    // is built last in ConstroiControles.
    const struct {
        MenuItem** item;
        const char* nome;
        const char* legenda;
        const char* atalho;
        Control* botao;
        bool exigeVisivel;
    } itens[] = {
        {&Adiciona1, "Adiciona1", "&Adiciona", "Insert", b_Adiciona, true},
        {&Modifica1, "Modifica1", "&Modifica", "Enter", b_modifica, true},
        {&Excluir1, "Excluir1", "&Exclui", "Ctrl+Delete", b_excluir, true},
        {&Cancela1, "Cancela1", "&Cancela", "Alt+C", b_Cancelar, false},
        {&NotaFiscal1, "NotaFiscal1", "&Nota Fiscal", "Alt+N", b_imprime_nota, false},
        {&Boleto1, "Boleto1", "&Boleto", "Alt+B", b_imprime_boleto, false},
        {&SelecionarTodos1, "SelecionarTodos1", "Selecionar &Todos", "Alt+T", nullptr, false},
        {&Duplicata1, "Duplicata1", "&Duplicata", "Alt+D", b_imprime_duplicata, false},
        {&Legenda1, "Legenda1", "&Legenda", "Alt+L", nullptr, false},
    };
    for (const auto& i : itens) {
        *i.item = C_DetailGrid2::CriaItemMenu(*this, *PopupMenu1, i.nome, i.legenda, i.atalho);
        if (!i.botao)
            continue;
        (*i.item)->OnClick = [botao = i.botao, exigeVisivel = i.exigeVisivel](Component*) {
            // The button is tested at the moment of the click, so the menu follows what
            // Q_Nota_FiscalAfterScroll last decided without having to be updated itself.
            if (botao->Enabled && (!exigeVisivel || botao->Visible))
                botao->Click();
        };
    }
    SelecionarTodos1->OnClick = [this](Component* s) { b_SelecionarClick(s); };
}

// The four note states in their grid colours, under the totals.
void TF_Nota_Faturada::CriaLegenda()
{
    auto* pLegenda = new Panel(this, "pLegenda", this);
    U_DistribuicaoZidovuve::Posiciona(pLegenda, 4, 496, 460, 22);
    // Four labels of width 100 at 8, 118, 228 and 338 end at 438, inside the 460 pixels of the
    // panel.
    int esquerda = 8;
    for (const char* situacao : {"G", "I", "C", "R"}) {
        auto* rotulo = new Label(this, std::string("lblLegenda") + situacao, pLegenda);
        rotulo->Caption = DescricaoSituacao(situacao);
        rotulo->Font.Color = CorSituacao(situacao);
        U_DistribuicaoZidovuve::Posiciona(rotulo, esquerda, 4, 100, 13);
        esquerda += 110;
    }
}

void TF_Nota_Faturada::FormCreate(Component* Sender)
{
    TF_EntryGrid2::FormCreate(Sender);
    MainTable = &Q_Nota_Fiscal;
    // Keeps the text as built, ending in WHERE 1 = 1, to which further AND conditions can be
    // appended for a particular printing.
    sql_impressao = Q_Imprime_Nota.SQL().Text();
    // The volumes and prescription forms are created with this window as owner, and FormDestroy
    // relies on that ownership to tell its own forms from those of another window.
    F_Nota_Faturada_Volumes = Create<TF_Nota_Faturada_Volumes>(this, "F_Nota_Faturada_Volumes");
    F_Receituarios = Create<TF_Receituarios>(this, "F_Receituarios");
    // The entry of Janelas is read when the prescriptions are printed, not now, so it may still be
    // filled after the window is created.
    F_Receituarios->Imprime_Receituario = [this] { Executa(JanelasNotaFaturada().ImprimeReceituario); };
    // Optional, unlike the entries called through Executa: with no edit form installed the window
    // opens all the same.
    if (JanelasNotaFaturada().CriaEdicao)
        JanelasNotaFaturada().CriaEdicao(*this);
}

// The invoice edit, the volumes and the prescriptions forms go with the window.
void TF_Nota_Faturada::FormDestroy(Component* Sender)
{
    TF_EntryGrid2::FormDestroy(Sender);
    // a form another invoiced-notes window opened stays its own
    const auto libera = [this](auto& Global) {
        // The globals may already point to the forms of a second window, so a form is freed only
        // if this window owns it.
        auto* form = Global.get();
        if (!form || form->Owner() != this)
            return;
        // Cleared before the form is freed, so code running during its destruction cannot reach it
        // through the global.
        Global = nullptr;
        form->Free();
    };
    libera(F_Faturamento_Nota_Saida);
    libera(F_Nota_Faturada_Volumes);
    libera(F_Receituarios);
}

RomaneioConsole TF_Nota_Faturada::Romaneio() const
{
    // Nothing is cached: each call reads the console again and returns the manifest it stands on
    // at that moment. A method that needs one consistent manifest over several steps takes a copy
    // first, as FormShow does.
    if (!RomaneioAtual)
        throw std::runtime_error(kSemConsole);
    return RomaneioAtual();
}

std::string TF_Nota_Faturada::RamoNota() const
{
    // With no note to read the company from, the branch comes from the manifest's company, so the
    // branch rules still hold for an empty list and for the first insert.
    if (!Q_Nota_Fiscal.Active() || Q_Nota_Fiscal.IsEmpty())
        return U_TALVO::RamoAtividadeEmpresa(Romaneio().codigo_empresa);
    return U_TALVO::RamoAtividadeEmpresa(Q_Nota_Fiscal.FieldByName("CODIGO_EMPRESA").AsFloat());
}

std::string TF_Nota_Faturada::Usuario() const { return U_TALVO::UsuarioAtual(); }

void TF_Nota_Faturada::Audita(const std::string& Texto, const std::string& Acao)
{
    // The date is the server's, not the workstation's. The finished text also stays in Log_Talvo
    // after the entry is written.
    Log_Talvo = Texto + " - Usuário: " + Usuario() + " - Data: " +
                platform::text::FormatDateTime("dd/mm/yyyy", U_TALVO::DataHoraServidor());
    U_TALVO::GravaLogAuditoria(Log_Talvo, Acao, "F_Nota_Faturada");
}

void TF_Nota_Faturada::Executa(const std::function<void(TF_Nota_Faturada&)>& Janela)
{
    // Gives an unset entry the application's own message in place of std::bad_function_call.
    // Callers that changed something before this point keep that change when it throws.
    if (!Janela)
        throw std::runtime_error(kNaoDisponivel);
    Janela(*this);
}

void TF_Nota_Faturada::FormShow(Component* Sender)
{
    const RomaneioConsole r = Romaneio();
    // Closed and bound before the inherited FormShow, so that anything opened there already reads
    // this manifest.
    Q_Nota_Fiscal.Close();
    Q_Nota_Fiscal.ParamByName("romaneio").SetAsFloat(r.sequencial_romaneio);
    TF_EntryGrid2::FormShow(Sender);
    platform::db::Query P("Q_ParametrosNFe", "Data_Base");
    P.SQL().Add("SELECT UTILIZA_NFE, IDENTIFICACAO_AMBIENTE_NFE, TIPO_EMISSOR");
    P.SQL().Add("  FROM TALVO_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA");
    P.ParamByName("CODIGO_EMPRESA").SetValue(U_TALVO::EmpresaAtual());
    P.Open();
    // An empty column, or no parameter row, is 0.
    const auto parametro = [&P](const char* Coluna) { return P.IsEmpty() ? 0 : P.FieldByName(Coluna).AsInteger(); };
    utiliza_nfe = parametro("UTILIZA_NFE");
    tipo_ambiente = parametro("IDENTIFICACAO_AMBIENTE_NFE");
    tipo_emissor = parametro("TIPO_EMISSOR");
    // Inserts are refused by Q_Nota_FiscalAfterInsert until b_AdicionaClick sets this to 1, so a
    // row cannot be started from the grid alone.
    novo_registro = 0;
    // A missing setting becomes 0, the value under which printed notes may be printed again.
    controla_formulario = U_TALVO::LeConfiguracao("controla_formulario").IsNull()
                              ? 0
                              : U_TALVO::LeConfiguracao("controla_formulario").AsFloat();
    forma_faturamento = platform::text::VarToStr(U_TALVO::LeConfiguracao("forma_faturamento"));
    Caption = "Notas Faturadas  -  Romaneio: " + platform::text::FloatToStr(r.sequencial_romaneio);
    Q_Parametros.Close();
    Q_Parametros.ParamByName("codigo_empresa").SetAsFloat(r.empresa);
    Q_Parametros.Open();
    // Has to be known before the list is opened: MascaraSelo, Q_Nota_FiscalAfterScroll and the
    // check before a post decide by it.
    utiliza_selo_fiscal = Q_Parametros.FieldByName("UTILIZA_SELO_FISCAL").AsInteger();
    MascaraSelo();
    B_Desfazer->Visible = forma_faturamento == "P";
    // Adding, changing and deleting by hand are offered only with this setting; buttons and menu
    // items are switched together, because hiding a button does not hide its menu item.
    const bool manual = platform::text::VarToStr(U_TALVO::LeConfiguracao("faturamento_manual")) == "1";
    for (Control* c : {static_cast<Control*>(b_Adiciona), static_cast<Control*>(b_modifica),
                       static_cast<Control*>(b_excluir)})
        c->Visible = manual;
    for (MenuItem* item : {Adiciona1, Modifica1, Excluir1})
        item->Visible = manual;
    Ativa_Query(r.sequencial_romaneio);
    Q_Nota_Fiscal.First();
    // Hidden toolbar buttons are also narrowed to 1 pixel, here and in MostraFrete, so that they
    // leave no gap.
    b_volumes->Visible = RamoNota() == "OUTR";
    b_volumes->Width = b_volumes->Visible ? 102 : 1;
    MostraFrete();
    Q_VerificaZidovuve.Close();
    Q_VerificaZidovuve.ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(r.sequencial_romaneio);
    Q_VerificaZidovuve.Open();
    Q_VerificaDistribuicao.Close();
    Q_VerificaDistribuicao.ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(r.sequencial_romaneio);
    Q_VerificaDistribuicao.Open();
    // Comes after the list is open, because it corrects button states that
    // Q_Nota_FiscalAfterScroll has set for the first row.
    AplicaRamoAoMostrar();
    CalculaPeso();
    // Read only now, so a scroll event raised while the list was opening still worked with the
    // former value of Permite_Cancelar. That is why the cancel button is decided once more right
    // below.
    auto F = U_TALVO::AbreConsulta("SELECT CANCELAR_PEDIDO FROM TALVO_RH.FUNCIONARIO WHERE USERNAME = TRIM(USER)");
    Permite_Cancelar = !F->IsEmpty() && F->FieldByName("CANCELAR_PEDIDO").AsInteger() == 1;
    b_Cancelar->Enabled = !Q_Nota_Fiscal.IsEmpty() && Situacao(Q_Nota_Fiscal) == "I" && Permite_Cancelar;
    const bool agri = RamoNota() == "AGRI";
    b_ordem_entrega->Visible = agri;
    ArrumaBarraFerramentas(*ToolBar1);
    MostraReceituario(true);
}

// "&Receituário": for agricultural companies, on a note of an order that is not a return, printed
// (at show) or alive (while moving in the list).
void TF_Nota_Faturada::MostraReceituario(bool SoImpressa)
{
    const bool vazio = !Q_Nota_Fiscal.Active() || Q_Nota_Fiscal.IsEmpty();
    const std::string s = vazio ? std::string() : Situacao(Q_Nota_Fiscal);
    // At show only "I" passes. While moving through the list "G" and "I" pass and "C" and "R" do
    // not. An empty state passes in neither case, and the test for empty comes first so that s[0]
    // is a real character.
    const bool situacao = SoImpressa ? s == "I" : !s.empty() && s[0] != 'C' && s[0] != 'R';
    b_receituario->Visible = RamoNota() == "AGRI" && !vazio && situacao &&
                             Q_Nota_Fiscal.FieldByName("OPERACAO_PEDIDO").AsString() != "R";
    // With the manual buttons visible the button goes below them at 120; without them it moves up
    // to 31, directly under the cancel button.
    b_receituario->Top = b_Adiciona->Visible ? 120 : 31;
}

// The freight-bill button: shown by the configuration or when the manifest's carrier is one
// of the firm's own transport companies.
void TF_Nota_Faturada::MostraFrete()
{
    Q_Romaneio.Close();
    Q_Romaneio.ParamByName("sequencial_romaneio").SetAsFloat(Romaneio().sequencial_romaneio);
    Q_Romaneio.Open();
    // Either condition is enough. The setting shows the button even when the carrier query finds
    // nothing.
    const bool visivel = platform::text::VarToStr(U_TALVO::LeConfiguracao("EXPORTACAO_FRETE")) == "1" || !Q_Romaneio.IsEmpty();
    Q_Romaneio.Close();
    b_Exportacao_Frete->Visible = visivel;
    b_Exportacao_Frete->Width = visivel ? 75 : 1;
    ArrumaBarraFerramentas(*ToolBar1);
    // A hidden button needs no caption, which saves the query for notes without a freight bill.
    if (visivel)
        LegendaFrete();
}

// "Gerar CTRC" while a live note of the manifest has no freight bill, else "CTRC".
void TF_Nota_Faturada::LegendaFrete()
{
    Q_VerificaFreteCTRC.Close();
    Q_VerificaFreteCTRC.ParamByName("sequencial_romaneio").SetAsFloat(Romaneio().sequencial_romaneio);
    Q_VerificaFreteCTRC.Open();
    // The caption also serves as state: b_Exportacao_FreteClick compares it with "Gerar CTRC" to
    // choose between generating and opening. Changing the text here without changing it there
    // would send each click to NotaFaturadaCTRC.
    b_Exportacao_Frete->Caption = Q_VerificaFreteCTRC.IsEmpty() ? "CTRC" : "Gerar CTRC";
    Q_VerificaFreteCTRC.Close();
}

void TF_Nota_Faturada::AplicaRamoAoMostrar()
{
    const RomaneioConsole r = Romaneio();
    // Outside the meat branch the company name column is shown, the trade name column has width 0,
    // and notes cannot be released.
    if (!RamoCarne(RamoNota())) {
        DBGrid1->Columns[4].Width = 225;
        DBGrid1->Columns[5].Width = 0;
        SpeedButton1->Visible = false;
        return;
    }
    if (r.distribuido)
        b_Adiciona->Enabled = false;
    // The meat branch turns the two name columns round. The trade name gives up 33 pixels, 192
    // instead of 225, when the seal number column needs room.
    DBGrid1->Columns[4].Width = 0;
    DBGrid1->Columns[5].Width = utiliza_selo_fiscal == 1 ? 192 : 225;
    // Visible only with controlled forms and when the three electronic-invoice values are not all
    // 1. With controla_formulario 1 and values 1, 1, 1 it is hidden; with 1, 2, 1 it is shown.
    SpeedButton1->Visible = !(controla_formulario != 1 || (utiliza_nfe == 1 && tipo_ambiente == 1 && tipo_emissor == 1));
    // Only these manifests have lots to distribute. While none is distributed, adding and deleting
    // follow the user's right, which replaces the block set above for r.distribuido, so the order
    // of the two steps counts. Once some are distributed, deletion is opened only when
    // F_Gera_Nota_Saida exists.
    if (r.zidovuve > 0 || r.distribuir == "C") {
        Q_Distribuido.Close();
        Q_Distribuido.ParamByName("sequencial_romaneio").SetAsFloat(r.sequencial_romaneio);
        Q_Distribuido.Open();
        const bool altera = !Q_Nota_Fiscal.IsEmpty() && Q_Nota_Fiscal.FieldByName("ALTERAR_NOTA_SAIDA").AsInteger() == 1;
        if (Q_Distribuido.FieldByName("quantidade").AsInteger() <= 0) {
            b_Adiciona->Enabled = altera;
            b_excluir->Enabled = altera;
        } else if (r.gera_nota_saida) {
            b_excluir->Enabled = true;
        }
    }
}

void TF_Nota_Faturada::Ativa_Query(double Sequencial_Romaneio)
{
    // Remembers the note the user stands on so the re-read does not lose the place. The 0 used for
    // an empty list can match no row, since the query takes only keys above 0, and the cursor then
    // goes to the first note.
    const double atual = Q_Nota_Fiscal.Active() && !Q_Nota_Fiscal.IsEmpty()
                             ? Q_Nota_Fiscal.FieldByName("SEQUENCIAL_NOTA_SAIDA").AsFloat()
                             : 0;
    Q_Nota_Fiscal.Close();
    Q_Nota_Fiscal.ParamByName("romaneio").SetAsFloat(Sequencial_Romaneio);
    Q_Nota_Fiscal.Open();
    // A field missing from the result is passed over, so a changed column list does not stop the
    // window from opening.
    for (const char* campo : {"VALOR_TOTAL", "FRETE", "QUANTIDADE_VOLUMES", "PESO_BRUTO", "PESO_LIQUIDO", "TOTAL_PRODUTOS"})
        if (auto* f = Q_Nota_Fiscal.FindField(campo))
            f->DisplayFormat = ",0.00";
    MascaraSelo();
    if (!Q_Nota_Fiscal.Locate("SEQUENCIAL_NOTA_SAIDA", Variant(atual)))
        Q_Nota_Fiscal.First();
    // Q_Total has to be reopened before AtualizaTotais, which reads its figure without opening it.
    Q_Total.Close();
    Q_Total.ParamByName("romaneio").SetAsFloat(Sequencial_Romaneio);
    Q_Total.Open();
    // The count and total under the grid follow every re-read of the list.
    AtualizaTotais();
}

// The seal number column: shown with its mask only where seals are used.
void TF_Nota_Faturada::MascaraSelo()
{
    // The width is set in both cases, but the mask only where seals are in use. The field belongs
    // to the opened query, so the method is called again after each reopening.
    DBGrid1->Columns[10].Width = utiliza_selo_fiscal == 1 ? 70 : 0;
    if (utiliza_selo_fiscal == 1)
        if (auto* selo = Q_Nota_Fiscal.FindField("SELO_FISCAL_NUMERO"))
            selo->EditMask = "0000000 0";
}

void TF_Nota_Faturada::AtualizaTotais()
{
    // LINHA holds the same count in each row, so whichever note is current will do. An empty list
    // has no row to read it from and needs the "0" written out.
    lbl_Quantidade->Caption = Q_Nota_Fiscal.IsEmpty() ? "0" : Q_Nota_Fiscal.FieldByName("LINHA").AsString();
    lbl_Valor->Caption = platform::text::FormatFloat("###,###,##0.00", Q_Total.FieldByName("VALOR_TOTAL").AsFloat());
}

void TF_Nota_Faturada::CalculaPeso()
{
    // Not part of Ativa_Query, so an action that can change the items calls it separately after
    // the re-read. It takes the manifest from the console, not from the list's parameter.
    Q_Peso_Romaneio.Close();
    Q_Peso_Romaneio.ParamByName("sequencial_romaneio").SetAsFloat(Romaneio().sequencial_romaneio);
    Q_Peso_Romaneio.Open();
    lbl_Peso->Caption = platform::text::FormatFloat("###,###,##0.000", Q_Peso_Romaneio.FieldByName("PESO").AsFloat());
}

void TF_Nota_Faturada::Q_Nota_FiscalAfterScroll(Dataset& Q)
{
    const bool vazio = Q.IsEmpty();
    const std::string s = vazio ? std::string() : Situacao(Q);
    // The console is read once for the whole event. An empty list leaves s empty, so none of the
    // state branches further down applies to it.
    const RomaneioConsole r = Romaneio();
    // The right comes with the note's row, as the list joins the employee of the database user;
    // without a row it counts as not granted.
    const bool altera = !vazio && Q.FieldByName("ALTERAR_NOTA_SAIDA").AsInteger() == 1;
    SpeedButton2->Enabled = s == "G";
    // Typing in the grid is open only where seals are used and only until the note is printed;
    // which columns then accept input was settled in ConstroiControles.
    DBGrid1->ReadOnly = !(utiliza_selo_fiscal == 1 && s != "I");
    B_Desfazer->Enabled = !vazio && PermiteDesfazer(s, Q.FieldByName("NOTA_SAIDA").AsFloat(),
                                                    Q.FieldByName("MAIOR_NOTA").AsFloat());
    // Tested first because LegendaFrete runs a query on each row move, which is wasted on a hidden
    // button.
    if (b_Exportacao_Frete->Visible) {
        LegendaFrete();
        b_Exportacao_Frete->Enabled = !(s == "C" || s == "R");
    }
    b_Adiciona->Enabled = altera;
    // In the meat branch a manifest that is already distributed takes no new notes, whatever the
    // user's right. The branch for "G" below can lift this again, so it has to come later.
    if (RamoCarne(RamoNota())) {
        SpeedButton1->Enabled = s == "I";
        if (r.distribuido)
            b_Adiciona->Enabled = false;
    }
    // A cancelled or denied note is final: it can be neither changed, deleted, cancelled again nor
    // printed. The menu item is switched along with its button.
    if (s == "C" || s == "R") {
        for (Control* c : {static_cast<Control*>(b_Cancelar), static_cast<Control*>(b_modifica),
                           static_cast<Control*>(b_excluir), static_cast<Control*>(b_imprime_nota)})
            c->Enabled = false;
        NotaFiscal1->Enabled = false;
    } else if (s == "I") {
        // A printed note can no longer be changed or deleted, only cancelled, and that needs
        // Permite_Cancelar. Printing it again is possible only where forms are not controlled.
        b_modifica->Enabled = false;
        b_excluir->Enabled = false;
        b_Cancelar->Enabled = Permite_Cancelar;
        NotaFiscal1->Enabled = true;
        b_imprime_nota->Enabled = controla_formulario == 0;
    } else if (s == "G") {
        b_imprime_nota->Enabled = true;
        b_Cancelar->Enabled = false;
        b_modifica->Enabled = altera;
        bool semCancelada = true;
        // The query is spared when the user may not change notes, since deletion is then refused
        // anyway. For a user with the right, an order that already has one cancelled note blocks
        // deleting the generated one.
        if (altera) {
            Q_VerificaBExcluir.Close();
            Q_VerificaBExcluir.ParamByName("sequencial_pedido").SetAsFloat(Q.FieldByName("SEQUENCIAL_PEDIDO").AsFloat());
            Q_VerificaBExcluir.Open();
            semCancelada = Q_VerificaBExcluir.IsEmpty();
            Q_VerificaBExcluir.Close();
        }
        b_excluir->Enabled = altera && semCancelada;
        // Q_Distribuido is opened only by AplicaRamoAoMostrar and only for some manifests, so it
        // is tested for being open before its field is read.
        if ((r.zidovuve > 0 || r.distribuir == "C") && Q_Distribuido.Active() &&
            Q_Distribuido.FieldByName("quantidade").AsInteger() <= 0)
            b_Adiciona->Enabled = altera;
    }
    // Outside the meat branch the button follows the note's collection kind; in the meat branch it
    // is left as it is.
    if (!RamoCarne(RamoNota()))
        b_imprime_duplicata->Enabled = !vazio && Q.FieldByName("DUPLICATA").AsString() == "Sim";
    // An empty list went through none of the state branches, so the print button is switched off
    // here.
    if (vazio)
        b_imprime_nota->Enabled = false;
    MostraReceituario(false);
}

void TF_Nota_Faturada::Q_Nota_FiscalAfterInsert(Dataset& Q)
{
    // Only b_AdicionaClick sets novo_registro to 1. An insert begun in any other way, such as from
    // the grid, is cancelled, and Abort ends the operation without an error message.
    if (novo_registro != 1) {
        Q.Cancel();
        platform::db::Abort();
    }
    const RomaneioConsole r = Romaneio();
    // The key comes from the sequence at once, so it is known before the post, and a cancelled
    // insert simply leaves a gap.
    Q.FieldByName("SEQUENCIAL_NOTA_SAIDA").SetAsFloat(U_TALVO::ProximaSequencia("talvo_mat.sq_nota_saida"));
    Q.FieldByName("SEQUENCIAL_ROMANEIO").SetAsFloat(r.sequencial_romaneio);
    Q.FieldByName("CODIGO_EMPRESA").SetAsFloat(r.codigo_empresa);
    Q.FieldByName("TIPO_FRETE").SetAsString("C");
    Q.FieldByName("ESPECIE").SetAsString("NF");
    // The series is that of the company selected in the console, because Q_Parametros was opened
    // for it in FormShow; it must still be open here.
    Q.FieldByName("SERIE").SetAsString(Q_Parametros.FieldByName("SERIE").AsString());
    Q.FieldByName("FRETE").SetAsFloat(0);
    Q.FieldByName("SITUACAO").SetAsString("G");
    // Only for display until the post: Q_Nota_FiscalBeforePost works both values out from the
    // order, and neither is stored.
    Q.FieldByName("BOLETO").SetAsString("Não");
    Q.FieldByName("DUPLICATA").SetAsString("Não");
    const auto hoje = platform::text::Today();
    Q.FieldByName("DATA_EMISSAO").SetAsDateTime(hoje);
    Q.FieldByName("DATA_SAIDA").SetAsDateTime(hoje);
    Q.FieldByName("ALIQUOTA_FRETE").SetAsFloat(0);
    MascaraSelo();
    // Other branches stop here with no number, which leaves NOTA_SAIDA to be filled before the
    // post. An unnumbered note is discarded in Q_Nota_FiscalAfterPost.
    if (!RamoCarne(U_TALVO::RamoAtividadeEmpresa(r.codigo_empresa)))
        return;
    Q.FieldByName("SEQUENCIAL_TRANSPORTADORA")
        .SetAsVariant(U_TALVO::RetornaCampo("TALVO_VEN.PARAMETROS", "SEQUENCIAL_TRANSPORTADORA", "CODIGO_EMPRESA", "",
                                            Variant(r.codigo_empresa)));
    // This number is provisional and lets the user see one while typing. The post draws it again,
    // so it may come out higher if another note was saved meanwhile.
    NumeraNotaCarne(Q);
    // Order 0 means a note without an order; the check that the order belongs to the manifest
    // passes over it.
    Q.FieldByName("SEQUENCIAL_PEDIDO").SetAsFloat(0);
    Q.FieldByName("ESPECIE_VOLUMES").SetAsString("CARNE BOVINA");
}

// The highest number of the series plus one, drawn again under the table lock inside the
// save's transaction: two clerks saving at once cannot take the same number.
void TF_Nota_Faturada::NumeraNotaCarne(Dataset& Q)
{
    Query numero(nullptr, "Q_NumeroNota", "Data_Base");
    // The lock lasts until the transaction ends and makes a second session wait at this line.
    // Plain queries on the table are not held up by it.
    numero.SQL().Add("LOCK TABLE TALVO_MAT.NOTA_SAIDA IN EXCLUSIVE MODE");
    numero.ExecSQL();
    numero.SQL().Clear();
    // Numbers run separately for each series. If the highest in the series is 1204 the note gets
    // 1205; a series without notes gives NVL 0 and so starts at 1.
    numero.SQL().Add("SELECT /*PRG#4492*/ NVL(MAX(NOTA_SAIDA), 0) + 1 NUMERO FROM TALVO_MAT.NOTA_SAIDA WHERE SERIE = :SERIE");
    numero.ParamByName("SERIE").SetAsString(Q.FieldByName("SERIE").AsString());
    numero.Open();
    Q.FieldByName("NOTA_SAIDA").SetAsFloat(numero.FieldByName("NUMERO").AsFloat());
}

void TF_Nota_Faturada::Q_Nota_FiscalBeforePost(Dataset& Q)
{
    // Worked out again on each post, because the order may have been changed since the row was
    // read. Without an order, or with one that has no collection kind, both flags become "Não".
    platform::db::Query Tipo("Q_EspeciePedido", "Data_Base");
    Tipo.SQL().Add("SELECT E.TIPO FROM TALVO_VEN.PEDIDO P JOIN TALVO_FIN.ESPECIE_COBRANCA E");
    Tipo.SQL().Add(" ON E.ID_ESPECIE_COBRANCA = P.ID_ESPECIE_COBRANCA WHERE P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO");
    Tipo.ParamByName("SEQUENCIAL_PEDIDO").SetValue(Q.FieldByName("SEQUENCIAL_PEDIDO").AsVariant());
    Tipo.Open();
    const std::string especie = Tipo.IsEmpty() ? std::string() : Tipo.FieldByName("TIPO").AsString();
    Q.FieldByName("BOLETO").SetAsString(especie == "CO" ? "Sim" : "Não");
    Q.FieldByName("DUPLICATA").SetAsString(especie == "CA" ? "Sim" : "Não");
    // Only new notes are numbered; an edited note keeps the number it has.
    if (Q.State() == platform::db::DatasetState::Insert && RamoCarne(U_TALVO::RamoAtividadeEmpresa(Romaneio().codigo_empresa)))
        NumeraNotaCarne(Q);
    // Runs only for edits of a note that carries a seal. The seal counts as taken when a
    // different, already printed note has it, and the Abort then keeps the row in edit instead of
    // storing it.
    if (utiliza_selo_fiscal == 1 && Q.State() == platform::db::DatasetState::Edit && !Q.FieldByName("SELO_FISCAL").IsNull()) {
        Query selo(nullptr, "Q_Selo", "Data_Base");
        selo.SQL().Add("SELECT /*PRG#4492*/ 1 FROM TALVO_MAT.NOTA_SAIDA WHERE SITUACAO = 'I' AND SELO_FISCAL = :SELO");
        // The note's own seal does not count against it.
        selo.SQL().Add("   AND SEQUENCIAL_NOTA_SAIDA <> :NOTA");
        selo.ParamByName("SELO").SetAsString(Q.FieldByName("SELO_FISCAL").AsString());
        selo.ParamByName("NOTA").SetAsFloat(Q.FieldByName("SEQUENCIAL_NOTA_SAIDA").AsFloat());
        selo.Open();
        if (!selo.IsEmpty()) {
            MessageDlg(kSeloImpresso, MsgDlgType::Information, mbOK);
            platform::db::Abort();
        }
    }
    // Placed in front of the order check, so it may fill the payment condition of a row that is
    // then refused; nothing is stored in that case.
    CondicaoCompraRepresentante(Q);
    // An empty order and order 0 both stand for a note without one and need no check. Any other
    // order must belong to the manifest the console stands on now.
    if (!Q.FieldByName("SEQUENCIAL_PEDIDO").IsNull() && Q.FieldByName("SEQUENCIAL_PEDIDO").AsFloat() != 0) {
        Query pedido(nullptr, "Q_Pedido", "Data_Base");
        pedido.SQL().Add("SELECT /*PRG#4492*/ 1 FROM TALVO_VEN.PEDIDO P JOIN TALVO_VEN.ROMANEIO R");
        pedido.SQL().Add("    ON R.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO");
        pedido.SQL().Add(" WHERE P.SEQUENCIAL_PEDIDO = :PEDIDO AND R.SEQUENCIAL_ROMANEIO = :ROMANEIO");
        pedido.ParamByName("PEDIDO").SetAsFloat(Q.FieldByName("SEQUENCIAL_PEDIDO").AsFloat());
        pedido.ParamByName("ROMANEIO").SetAsFloat(Romaneio().sequencial_romaneio);
        pedido.Open();
        if (pedido.IsEmpty()) {
            MessageDlg(kPedidoForaRomaneio, MsgDlgType::Information, mbOK);
            platform::db::Abort();
        }
    }
}

// A representative's own purchase without a payment condition takes the one typed on the
// invoice edit window's titles page.
void TF_Nota_Faturada::CondicaoCompraRepresentante(Dataset& Q)
{
    // Leaves the note alone when the edit window does not exist or the note already has a
    // condition, so a condition chosen earlier is not overwritten.
    if (!F_Faturamento_Nota_Saida || Q.FieldByName("SEQUENCIAL_CONDICAO_PAGAMENTO").AsFloat() != 0)
        return;
    const std::string codigo = platform::text::Trim(F_Faturamento_Nota_Saida->Edit_Condicao->Text());
    if (codigo.empty() || codigo == "0")
        return;
    // A row comes back only if the order's representative and the note's customer are the same
    // entity and the commission type is composed as 'R'. For other sales the typed condition is
    // ignored.
    const Variant compra = U_TALVO::PrimeiroValor(
        {"SELECT /*PRG#4492*/ 1 FROM TALVO_VEN.PEDIDO P",
         "  JOIN TALVO_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = P.CODIGO_REPRESENTANTE",
         "  JOIN TALVO_FIN.TIPO_COMISSAO T ON T.CODIGO_TIPO_COMISSAO = R.ID_TIPO_COMISSAO",
         "  JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = :CLIENTE",
         " WHERE P.SEQUENCIAL_PEDIDO = :PEDIDO AND R.ID_ENTIDADE = C.ID_ENTIDADE AND T.COMPOSICAO = 'R'"},
        {{"CLIENTE", Q.FieldByName("CODIGO_CLIENTE").AsVariant()}, {"PEDIDO", Q.FieldByName("SEQUENCIAL_PEDIDO").AsVariant()}});
    if (compra.IsNull())
        return;
    // The user types the condition's code, but the note stores its key, so the code is translated
    // first.
    Q.FieldByName("SEQUENCIAL_CONDICAO_PAGAMENTO")
        .SetValue(U_TALVO::RetornaCampo("TALVO_VEN.CONDICAO_PAGAMENTO", "SEQUENCIAL_CONDICAO_PAGAMENTO",
                                        "CODIGO_CONDICAO_PAGAMENTO", "", Variant(codigo)));
}

// The edit is applied here, then marked committed: a grid edit is stored on its post and
// the edit form's save finds nothing left to apply.
void TF_Nota_Faturada::Q_Nota_FiscalAfterPost(Dataset& Q)
{
    Audita("(Gravação) -  Nota Saída: " + Q.FieldByName("NOTA_SAIDA").AsString() +
               " - Valor Total: " + Q.FieldByName("VALOR_TOTAL").AsString(),
           "update");
    // A note without a number leaves the cache again and is never written.
    if (Q.FieldByName("NOTA_SAIDA").IsNull()) {
        Q_Nota_Fiscal.CancelUpdates();
        return;
    }
    // The order matters: ApplyUpdates sends the statements of Upd_Nota_Fiscal, and CommitUpdates
    // then clears the cache. Clearing first would drop the edit unsaved.
    Q_Nota_Fiscal.ApplyUpdates();
    Q_Nota_Fiscal.CommitUpdates();
}

void TF_Nota_Faturada::Q_Nota_FiscalBeforeDelete(Dataset& Q)
{
    // Other branches leave the dependent rows alone here, and only the note row is deleted by this
    // window.
    if (!RamoCarne(RamoNota()))
        return;
    // The dependent rows go while the note still exists and its key can be read from the current
    // row.
    Query q(nullptr, "Q_ExcluiItens", "Data_Base");
    q.SQL().Add("DELETE /*PRG#4492*/ FROM TALVO_VEN.ITEM_ROMANEIO");
    q.SQL().Add(" WHERE SEQUENCIAL_ROMANEIO = :ROMANEIO AND SEQUENCIAL_NOTA_SAIDA = :NOTA");
    q.ParamByName("ROMANEIO").SetAsFloat(Romaneio().sequencial_romaneio);
    q.ParamByName("NOTA").SetAsFloat(Q.FieldByName("SEQUENCIAL_NOTA_SAIDA").AsFloat());
    q.ExecSQL();
    // The titles go inside the deletion's transaction: no commit per title.
    Query titulos(nullptr, "Q_ExcluiTitulos", "Data_Base");
    // One anonymous block walks the note's title links and deletes each title on the server, so no
    // keys are fetched to the client. A note without titles runs the loop zero times.
    for (const char* linha : {"BEGIN", "  FOR R IN (SELECT SEQUENCIAL_TITULO_RECEBER FROM TALVO_FIN.RELACIONAMENTO_TITULO_RECEBER",
                              "             WHERE SEQUENCIAL_NOTA_SAIDA = :NOTA) LOOP",
                              "    DELETE FROM TALVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER;",
                              "  END LOOP;", "END;"})
        titulos.SQL().Add(linha);
    titulos.ParamByName("NOTA").SetAsFloat(Q.FieldByName("SEQUENCIAL_NOTA_SAIDA").AsFloat());
    titulos.ExecSQL();
}

void TF_Nota_Faturada::Q_Nota_FiscalAfterDelete(Dataset&)
{
    const RomaneioConsole r = Romaneio();
    // The branch is taken from the manifest's company, since the deleted note can no longer be
    // asked. Manifests without distribution have no lots to free.
    if (!RamoCarne(U_TALVO::RamoAtividadeEmpresa(r.codigo_empresa)) || !(r.zidovuve > 0 || r.distribuir == "C"))
        return;
    Query lotes(nullptr, "Q_LiberaLotes", "Data_Base");
    // Frees the lots tied to the deleted note's items: the mark goes back to 0 and the link is
    // emptied, so Q_Distribuido stops counting them and they can be distributed again.
    for (const char* linha :
         {"BEGIN", "  FOR R IN (SELECT L.ID_ITEM_PEDIDO_LOTE FROM TALVO_VEN.ITEM_PEDIDO_LOTE L",
          "              JOIN TALVO_VEN.ITEM_SAIDA_PRODUTO I ON I.ID_ITEM_SAIDA_PRODUTO = L.ID_ITEM_SAIDA_PRODUTO",
          "             WHERE I.SEQUENCIAL_NOTA_SAIDA = :NOTA AND L.DISTRIBUIDO = 1) LOOP",
          "    UPDATE TALVO_VEN.ITEM_PEDIDO_LOTE SET DISTRIBUIDO = 0, ID_ITEM_SAIDA_PRODUTO = NULL",
          "     WHERE ID_ITEM_PEDIDO_LOTE = R.ID_ITEM_PEDIDO_LOTE;",
          "  END LOOP;", "END;"})
        lotes.SQL().Add(linha);
    // The row is already gone from the dataset, so the key comes from numero_nota, which
    // b_excluirClick stores before it starts the deletion.
    lotes.ParamByName("NOTA").SetAsFloat(numero_nota);
    lotes.ExecSQL();
}

void TF_Nota_Faturada::b_AdicionaClick(Component*)
{
    // Written out here and not through Audita because there is no note to name yet.
    Log_Talvo = "(Inclusão) - Usuário: " + Usuario() + " - Data: " +
                platform::text::FormatDateTime("dd/mm/yyyy", U_TALVO::DataHoraServidor());
    U_TALVO::GravaLogAuditoria(Log_Talvo, "insert", "F_Nota_Faturada");
    // Has to be set before the call, as the insert started by NovoRegistro would otherwise be
    // refused in Q_Nota_FiscalAfterInsert.
    novo_registro = 1;
    Executa(JanelasNotaFaturada().NovoRegistro);
    Ativa_Query(Romaneio().sequencial_romaneio);
    CalculaPeso();
}

// Each row's text in its state's colour, a row drawn selected in white.
RowStyle TF_Nota_Faturada::DBGrid1DrawColumnCell(DBGrid& Grade, Dataset& Linha)
{
    return RowStyle(Grade.Color, Grade.DrawingSelected() ? clWhite : CorSituacao(Situacao(Linha)));
}

void TF_Nota_Faturada::DBGrid1DblClick(Component* Sender)
{
    // Tests the button as the menu item does, so a double click cannot open an edit that the
    // button would refuse.
    if (b_modifica->Enabled && b_modifica->Visible)
        b_modificaClick(Sender);
}

void TF_Nota_Faturada::b_modificaClick(Component*)
{
    // The entry is written before the edit window opens, so it records the value the note had
    // until then. Q_Nota_FiscalAfterPost adds another with the saved value.
    Audita("(Alteração) - Nota Saída: " + Q_Nota_Fiscal.FieldByName("NOTA_SAIDA").AsString() +
               " - Valor Total: " + Q_Nota_Fiscal.FieldByName("VALOR_TOTAL").AsString(),
           "update");
    Executa(JanelasNotaFaturada().AlteraRegistro);
    Ativa_Query(Romaneio().sequencial_romaneio);
    // The re-read has passed through Q_Nota_FiscalAfterScroll, which can hand the add button back
    // for a generated note, so a distributed manifest switches it off once more.
    if (RamoCarne(RamoNota()) && Romaneio().distribuido)
        b_Adiciona->Enabled = false;
    CalculaPeso();
}

// The note row, its manifest items, titles and freed lots go in the edit window's one transaction.
void TF_Nota_Faturada::b_excluirClick(Component*)
{
    Audita("(Exclusão) - Nota Saída: " + Q_Nota_Fiscal.FieldByName("NOTA_SAIDA").AsString(), "delete");
    // Kept before the deletion starts, because Q_Nota_FiscalAfterDelete needs the key when the row
    // no longer exists.
    numero_nota = Q_Nota_Fiscal.FieldByName("SEQUENCIAL_NOTA_SAIDA").AsFloat();
    Executa(JanelasNotaFaturada().ExcluiRegistro);
    // Uses the manifest's company instead of RamoNota, as the list may stand on another note, or
    // on none, after the deletion.
    if (RamoCarne(U_TALVO::RamoAtividadeEmpresa(Romaneio().codigo_empresa)) && Romaneio().distribuido)
        b_Adiciona->Enabled = false;
    Ativa_Query(Romaneio().sequencial_romaneio);
    CalculaPeso();
}

void TF_Nota_Faturada::b_CancelarClick(Component*)
{
    // When all three values are 1 the user is sent to the issuer program and nothing is logged or
    // changed; one differing value is enough to let the cancellation go on here.
    if (utiliza_nfe == 1 && tipo_ambiente == 1 && tipo_emissor == 1) {
        MessageDlg(kUtilizeEmissor, MsgDlgType::Information, mbOK);
        return;
    }
    Audita("(Cancelamento) - Nota Saída: " + Q_Nota_Fiscal.FieldByName("NOTA_SAIDA").AsString(), "update");
    Executa(JanelasNotaFaturada().CancelaNota);
    Ativa_Query(Romaneio().sequencial_romaneio);
    CalculaPeso();
}

void TF_Nota_Faturada::B_DesfazerClick(Component*)
{
    // Abort ends the click without an error message, so a refusal leaves the notes and the list as
    // they were.
    if (MessageDlg(kPerguntaDesfazer, MsgDlgType::Confirmation, mbYesNo) != mrYes)
        platform::db::Abort();
    Query desfaz(nullptr, "Q_Desfazer", "Data_Base");
    desfaz.SQL().Add("BEGIN");
    // The package does the undoing on the server. It receives the manifest and the order of the
    // current note, which B_Desfazer allows only when that is the highest-numbered one.
    desfaz.SQL().Add("  TALVO_VEN.PKG_NOTA_SAIDA.DESFAZER_FATURAMENTO(:seq_romaneio, :sequencial_pedido);");
    desfaz.SQL().Add("END;");
    desfaz.ParamByName("seq_romaneio").SetAsFloat(Romaneio().sequencial_romaneio);
    desfaz.ParamByName("sequencial_pedido").SetAsFloat(Q_Nota_Fiscal.FieldByName("SEQUENCIAL_PEDIDO").AsFloat());
    {
        // Confines the call to a transaction of its own. If ExecSQL throws, Commit is not reached
        // and neither the message nor the re-read follows.
        platform::db::Transaction transacao(desfaz.GetDatabase());
        desfaz.ExecSQL();
        transacao.Commit();
    }
    MessageDlg("Processamento Concluído!", MsgDlgType::Information, mbOK);
    Ativa_Query(Romaneio().sequencial_romaneio);
    // The list is ordered by number, so this puts the cursor on the highest remaining note, the
    // next candidate for undoing.
    Q_Nota_Fiscal.Last();
    AtualizaTotais();
}

bool TF_Nota_Faturada::ExigeSelecao()
{
    const auto& selecao = DBGrid1->SelectedRows();
    // Having other rows selected is not enough: the row the cursor stands on must be one of them.
    // A user who selects two rows and then moves to a third is asked to select again.
    if (selecao.empty() || Q_Nota_Fiscal.IsEmpty() || !DBGrid1->RowSelected(Q_Nota_Fiscal.GetBookmark())) {
        MessageDlg(kSelecioneNotas, MsgDlgType::Information, mbOK);
        DBGrid1->SetFocus();
        return false;
    }
    return true;
}

void TF_Nota_Faturada::SpeedButton1Click(Component*)
{
    if (!ExigeSelecao())
        platform::db::Abort();
    const auto volta = Q_Nota_Fiscal.GetBookmark();
    // Key 0 is shared with other selections, the prescriptions for one, so it is emptied before
    // this selection goes in. Otherwise the UPDATE below would also reach notes left from before.
    U_TALVO::LimpaClausulaIn(0);
    for (const auto linha : DBGrid1->SelectedRows()) {
        Q_Nota_Fiscal.GotoBookmark(linha);
        U_TALVO::InsereClausulaIn(0, Variant(Q_Nota_Fiscal.FieldByName("SEQUENCIAL_NOTA_SAIDA").AsFloat()));
    }
    // The loop moved the cursor through the selected notes; this brings it back to the user's row
    // before the question appears.
    Q_Nota_Fiscal.GotoBookmark(volta);
    // Asked when the keys are already stored. A "no" leaves them under key 0 but changes no note.
    if (MessageDlg(kPerguntaLiberar, MsgDlgType::Confirmation, mbYesNo) != mrYes)
        return;
    Query libera(nullptr, "Q_Libera", "Data_Base");
    // The notes return to generated, and their number moves up by 1000, so 345 becomes 1345.
    libera.SQL().Add("UPDATE /*PRG#4492*/ TALVO_MAT.NOTA_SAIDA SET NOTA_SAIDA = NOTA_SAIDA + 1000, SITUACAO = 'G'");
    libera.SQL().Add(" WHERE SEQUENCIAL_NOTA_SAIDA IN (SELECT NUMERO FROM TALVO.CLAUSULA_IN WHERE CHAVE = 0)");
    libera.ExecSQL();
    MessageDlg("Processo concluído com sucesso!", MsgDlgType::Information, mbOK);
    Ativa_Query(Romaneio().sequencial_romaneio);
}

void TF_Nota_Faturada::SpeedButton2Click(Component*)
{
    // The dialog receives this window as a parameter but belongs to the application. The global
    // points to it while it is shown, and the Owned wrapper takes charge of it for the length of
    // this call.
    F_AtualizaObservacaoNota = Create<TF_AtualizaObservacaoNota>(&App(), *this, "F_AtualizaObservacaoNota");
    Owned<TF_AtualizaObservacaoNota> dialogo(F_AtualizaObservacaoNota.get());
    dialogo->ShowModal();
}

// Works on the list's current row; the form is created in FormCreate, so it exists whenever the
// button can be pressed.
void TF_Nota_Faturada::b_volumesClick(Component*) { F_Nota_Faturada_Volumes->AlteraRegistro(Q_Nota_Fiscal); }

void TF_Nota_Faturada::b_SelecionarClick(Component*)
{
    // Drawing is suspended while the rows are added one by one; ssCtrl keeps those already
    // selected.
    Q_Nota_Fiscal.DisableControls();
    DBGrid1->ClearSelection();
    for (int linha = 1; linha <= Q_Nota_Fiscal.RecordCount(); ++linha)
        DBGrid1->select_row(linha, ssCtrl);
    Q_Nota_Fiscal.EnableControls();
    // Leaves the cursor on a row that is part of the selection, which ExigeSelecao demands.
    Q_Nota_Fiscal.First();
}

void TF_Nota_Faturada::b_Exportacao_FreteClick(Component*)
{
    // Repeats the button's own state because the handler can also be called directly;
    // Q_Nota_FiscalAfterScroll disables it for cancelled and denied notes.
    if (!b_Exportacao_Frete->Enabled)
        return;
    if (DBGrid1->SelectedRows().empty()) {
        MessageDlg(kSelecioneNotas, MsgDlgType::Information, mbOK);
        return;
    }
    // Chooses by the caption that LegendaFrete last set: bills are generated while a live note
    // lacks one, otherwise the existing ones are opened.
    Executa(b_Exportacao_Frete->Caption == "Gerar CTRC" ? JanelasNotaFaturada().GerarFrete
                                                       : JanelasNotaFaturada().NotaFaturadaCTRC);
    // Generating may have covered the last note without a bill, so the caption is worked out again
    // and the next click opens instead of generating.
    if (b_Exportacao_Frete->Visible)
        LegendaFrete();
}
