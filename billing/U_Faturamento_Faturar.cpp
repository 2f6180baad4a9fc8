/*
 * Bills the one manifest (romaneio) ticked on the billing screen. b_faturarClick runs the
 * customer, date and tax checks, then chooses advance billing, the order list or the ordinary
 * path, faturar. That method checks exports, freight and weighing, copies its inputs into
 * DadosFaturamento and calls faturarTransacao, where invoices, slips, title numbers, dealer notes
 * and MDF-e follow in a fixed order. A refusal leaves through Abort and skips the remaining steps,
 * while a plain return lets b_faturarClick finish its clean-up. The steps share the current row of
 * Q_Romaneio, the transaction on Database1 and keys 7 and 9 of TALVO.CLAUSULA_IN.
 */
#include "billing/U_Faturamento_Faturar.h"

#include "billing/U_Faturamento.h"
#include "billing/U_Faturamento_Consulta_Pedidos.h"
#include "billing/U_Faturamento_Consultas.h"
#include "billing/U_VerificaPeso.h"

#include "core/U_DataModule_Library.h"
#include "core/U_ImpressaoExportacoes.h"
#include "core/U_TALVO_Arquivos.h"
#include "core/U_TALVO.h"
#include "core/U_TALVO_Utilitarios.h"
#include "core/U_TALVO_Validacoes.h"
#include "integrations/U_FaturamentoConsultaClienteSefaz.h"
#include "integrations/U_Reclassificacao.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"

#include <stdexcept>

namespace {

// Because it never returns, callers use it as a guard: the code after a call can rely on the
// refused condition being false, and needs no else branch or return of its own.
[[noreturn]] void Recusa(const std::string& mensagem, platform::ui::MsgDlgType tipo)
{
    platform::ui::MessageDlg(mensagem, tipo, platform::ui::mbOK);
    platform::db::Abort();
}

}

namespace U_Faturamento {

// Picks one whole pair of limits and never mixes the two sources. With parameters of maximum 50
// and minimum 30, a fleet pair of 80 and 60 replaces both, while a fleet pair of 80 and 0 is
// ignored and 50 and 30 stay in force.
LimitesPeso LimitesBalancao(const LimitesPeso& parametros, const std::optional<LimitesPeso>& frota)
{
    if (frota && frota->maximo > 0 && frota->minimo > 0)
        return *frota;
    return parametros;
}

// Both limits are magnitudes, so the lower one is negated before comparing, and the bounds
// themselves are within tolerance. With maximum 50 and minimum 30, differences from -30 to 50 give
// 0, while 51 gives 51 and -31 gives -31. The full difference is returned, not the excess over the
// limit.
double DiferencaPesoRegistrada(double diferenca, const LimitesPeso& limites)
{
    if (diferenca > limites.maximo || diferenca < -limites.minimo)
        return diferenca;
    // Zero is also what PesoALiberar reads as "nothing to release", so a weighing within tolerance
    // goes through without the release dialog.
    return 0;
}

// Writes the difference to the manifests that carry this weighing number and have no release date
// yet; one already released keeps its difference and its release data. Clearing the user and the
// justification makes PesoALiberar ask again when the new difference is not zero.
void GravaDiferencaPeso(double diferenca, double id_pesagem)
{
    platform::db::Query grava("Q_GravaDiferencaPeso", "Data_Base");
    grava.SQL().Add("BEGIN ");
    grava.SQL().Add("  UPDATE TALVO_VEN.ROMANEIO ");
    grava.SQL().Add("     SET DIFERENCA_PESO = :DIFERENCA, ");
    grava.SQL().Add("         USUARIO_LIBERACAO_PESO = NULL, ");
    grava.SQL().Add("         DATA_LIBERACAO_PESO = NULL, ");
    grava.SQL().Add("         JUSTIFICATIVA_LIBERACAO_PESO = NULL ");
    grava.SQL().Add("   WHERE ID_PESAGEM = :ID_PESAGEM ");
    grava.SQL().Add("     AND DATA_LIBERACAO_PESO IS NULL; ");
    // The commit belongs to the block, so the recorded difference stays even if the clerk later
    // cancels the release dialog or declines the billing. It also commits whatever else is pending
    // in the session, so this must not be called in the middle of a transaction that may have to
    // roll back.
    grava.SQL().Add("  COMMIT; ");
    grava.SQL().Add("END; ");
    grava.ParamByName("DIFERENCA").SetAsFloat(diferenca);
    grava.ParamByName("ID_PESAGEM").SetAsFloat(id_pesagem);
    grava.ExecSQL();
}

}

namespace U_Faturamento {

using platform::db::Query;

// The tax rule is found through three keys together: the product's tax group, the order's category
// and the region of the customer's state. The result counts joined rows, so an item matching two
// rules counts twice; VerificaICMSSTRetido only tests whether it is above zero.
int UtilizaICMSSTRet(double ARomaneio)
{
    Query consulta("Q_UtilizaICMSSTRet", "Data_Base");
    consulta.SQL().Add("SELECT COUNT(*) QUANTIDADE ");
    consulta.SQL().Add("  FROM TALVO_VEN.PEDIDO P, TALVO_VEN.ITEM_PEDIDO I, TALVO_VEN.PRODUTO PR, ");
    consulta.SQL().Add("       TALVO_FIN.CLIENTE C, TALVO_MAT.ESTADO UF, TALVO_VEN.ITEM_GRUPO_ICMS IG ");
    consulta.SQL().Add(" WHERE P.SEQUENCIAL_ROMANEIO = :ROMANEIO ");
    consulta.SQL().Add("   AND I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO ");
    consulta.SQL().Add("   AND PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO ");
    consulta.SQL().Add("   AND C.CODIGO_CLIENTE = P.CODIGO_CLIENTE ");
    consulta.SQL().Add("   AND UF.UF = C.UF ");
    consulta.SQL().Add("   AND IG.SEQUENCIAL_GRUPO_ICMS = PR.SEQUENCIAL_GRUPO_ICMS ");
    consulta.SQL().Add("   AND IG.SEQUENCIAL_CATEGORIA_PEDIDO = P.SEQUENCIAL_CATEGORIA_PEDIDO ");
    consulta.SQL().Add("   AND IG.DESTINO = UF.CODIGO_REGIAO_UF ");
    consulta.SQL().Add("   AND IG.CODIGO_SITUACAO_TRIBUTARIA = '060' ");
    consulta.SQL().Add("   AND IG.CALCULA_ICMSST_RETIDO_ANT = 1 ");
    consulta.ParamByName("ROMANEIO").SetAsFloat(ARomaneio);
    consulta.Open();
    return consulta.FieldByName("QUANTIDADE").AsInteger();
}

// Tells whether the entry notes cover every product of the manifest, stopping at the first one
// that falls short. A manifest without items gives true.
bool VerificaICMSRetido(double ASequencial, double AEmpresa)
{
    Query produtos("Q_ProdutosRomaneio", "Data_Base");
    // Summing by product makes the test use the total wanted: two items of 60 and 50 of one
    // product are checked as 110, where each alone might pass. An item that has no weight quantity
    // yet counts with its quantity to invoice.
    produtos.SQL().Add("SELECT I.SEQUENCIAL_PRODUTO, SUM(NVL(I.QUANTIDADE_PESO, I.QUANTIDADE_FATURAR)) QUANTIDADE ");
    produtos.SQL().Add("  FROM TALVO_VEN.PEDIDO P, TALVO_VEN.ITEM_PEDIDO I ");
    produtos.SQL().Add(" WHERE P.SEQUENCIAL_ROMANEIO = :ROMANEIO ");
    produtos.SQL().Add("   AND I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO ");
    produtos.SQL().Add(" GROUP BY I.SEQUENCIAL_PRODUTO ");
    produtos.ParamByName("ROMANEIO").SetAsFloat(ASequencial);
    produtos.Open();
    for (produtos.First(); !produtos.Eof(); produtos.Next())
        if (!ExisteQtdSuficiente(AEmpresa, RetornaMaterial(produtos.FieldByName("SEQUENCIAL_PRODUTO").AsFloat()),
                                 produtos.FieldByName("QUANTIDADE").AsFloat()))
            return false;
    return true;
}

// Adds up the company's entries of the material that carry both a retained ICMS-ST value and its
// base. Without such entries the NVL gives 0, so the answer is true only when the wanted quantity
// is 0 or less. An exact match is enough.
bool ExisteQtdSuficiente(double AEmpresa, double AMaterial, double AQtd)
{
    Query consulta("Q_ExisteQtdSuficiente", "Data_Base");
    consulta.SQL().Add("SELECT NVL(SUM(IE.QUANTIDADE), 0) QUANTIDADE ");
    consulta.SQL().Add("  FROM TALVO_MAT.ITEM_ENTRADA IE, TALVO_MAT.NOTA_ENTRADA NE ");
    consulta.SQL().Add(" WHERE NE.SEQUENCIAL_NOTA_ENTRADA = IE.SEQUENCIAL_NOTA_ENTRADA ");
    consulta.SQL().Add("   AND NE.CODIGO_EMPRESA = :EMPRESA ");
    consulta.SQL().Add("   AND IE.CODIGO_MATERIAL = :MATERIAL ");
    consulta.SQL().Add("   AND IE.VALOR_ICMS_ST_RETIDO > 0 ");
    consulta.SQL().Add("   AND IE.BASE_CALCULO_ICMS_ST_RETIDO > 0 ");
    consulta.SQL().Add("   AND IE.QUANTIDADE > 0 ");
    consulta.ParamByName("EMPRESA").SetAsFloat(AEmpresa);
    consulta.ParamByName("MATERIAL").SetAsFloat(AMaterial);
    consulta.Open();
    return consulta.FieldByName("QUANTIDADE").AsFloat() >= AQtd;
}

// Entry notes are kept by material while orders are kept by product, so VerificaICMSRetido needs
// this translation. An unknown product gives 0.
double RetornaMaterial(double ASequencial)
{
    Query consulta("Q_RetornaMaterial", "Data_Base");
    consulta.SQL().Add("SELECT CODIGO_MATERIAL FROM TALVO_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO = :PRODUTO ");
    consulta.ParamByName("PRODUTO").SetAsFloat(ASequencial);
    consulta.Open();
    return consulta.IsEmpty() ? 0 : consulta.FieldByName("CODIGO_MATERIAL").AsFloat();
}

bool GeraLogTalvo(double sequencial)
{
    if (U_TALVO::LeConfiguracao("ativa_log_auditoria").AsString() != "0")
        return false;
    Query Q_Log_Talvo("Q_Log_Talvo", "Data_Base");
    Q_Log_Talvo.SQL().Add("INSERT INTO TALVO.LOG_TALVO (USUARIO, DATA, FORM, ACTION, OBSERVACAO) ");
    Q_Log_Talvo.SQL().Add("VALUES (USER, SYSDATE, 'F_Faturamento', 'Insert', :OBSERVACAO) ");
    Q_Log_Talvo.ParamByName("OBSERVACAO")
        .SetAsString("SEQUENCIAL_ROMANEIO " + platform::text::FloatToStr(sequencial) +
                     " - ICMS-ST Retido Anteriormente não foi gerado para alguns itens porque não foi encontrado "
                     "quantidade suficiente de alguns produtos nas Notas de Entrada.");
    Q_Log_Talvo.ExecSQL();
    return false;
}

// Runs the customer's export command for each order of the manifest in situation 'F'. Customers
// without a file layout, or whose layout has no command, fall out through the joins and the NOT
// NULL test.
void GeraArquivosPedido(double sequencial)
{
    Query pedidos("Q_ArquivosPedido", "Data_Base");
    pedidos.SQL().Add("SELECT A.COMANDO, P.SEQUENCIAL_PEDIDO, P.CODIGO_EMPRESA, :DIRETORIO DIRETORIO, ");
    pedidos.SQL().Add("       'D' SITUACAO_NOTA, 1 GERA_LOG ");
    pedidos.SQL().Add("  FROM TALVO_VEN.PEDIDO P, TALVO_VEN.ROMANEIO R, TALVO_FIN.CLIENTE C, ");
    pedidos.SQL().Add("       TALVO_VEN.ARQUIVO_FATURAMENTO A ");
    pedidos.SQL().Add(" WHERE R.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO ");
    // The master's number stands for the whole group here. With master 100 and children 101 and
    // 102, passing 100 takes the orders of all three, while passing 101 takes none, because the
    // expression gives 100 for that row.
    pedidos.SQL().Add("   AND NVL(R.SEQUENCIAL_ROMANEIO_MESTRE, R.SEQUENCIAL_ROMANEIO) = :ROMANEIO ");
    pedidos.SQL().Add("   AND P.SITUACAO = 'F' ");
    pedidos.SQL().Add("   AND C.CODIGO_CLIENTE = P.CODIGO_CLIENTE ");
    pedidos.SQL().Add("   AND A.ID_ARQUIVO_FATURAMENTO = C.ID_ARQUIVO_FATURAMENTO ");
    pedidos.SQL().Add("   AND A.COMANDO IS NOT NULL ");
    pedidos.ParamByName("DIRETORIO").SetAsString(U_TALVO::PastaTemporaria());
    pedidos.ParamByName("ROMANEIO").SetAsFloat(sequencial);
    pedidos.Open();
    for (pedidos.First(); !pedidos.Eof(); pedidos.Next())
        U_ImpressaoExportacoes::ImprimePorNome(U_ImpressaoExportacoes::Chamador::ArquivoPedido, [&] {
            U_ImpressaoExportacoes::ExecutaExportacaoDataset(platform::text::Trim(pedidos.FieldByName("COMANDO").AsString()),
                                                      &pedidos);
        });
}

// Removes the send records still at situation 0 for the orders of the manifest and its children;
// records with another situation stay. b_faturarClick calls it after whichever billing path
// returned normally, including one where the clerk declined at the confirmation.
void LimpaEnvioArquivoFaturamento(double sequencial)
{
    Query limpa("Q_LimpaEnvioArquivoFaturamento", "Data_Base");
    limpa.SQL().Add("DELETE FROM TALVO_VEN.ENVIO_ARQUIVO_FATURAMENTO ");
    limpa.SQL().Add(" WHERE SITUACAO_ENVIO = 0 ");
    limpa.SQL().Add("   AND SEQUENCIAL_PEDIDO IN (SELECT P.SEQUENCIAL_PEDIDO ");
    limpa.SQL().Add("                               FROM TALVO_VEN.PEDIDO P, TALVO_VEN.ROMANEIO R ");
    limpa.SQL().Add("                              WHERE R.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO ");
    limpa.SQL().Add("                                AND NVL(R.SEQUENCIAL_ROMANEIO_MESTRE, R.SEQUENCIAL_ROMANEIO) = :ROMANEIO) ");
    limpa.ParamByName("ROMANEIO").SetAsFloat(sequencial);
    limpa.ExecSQL();
}

// Compares, per order and product, the exported quantity with the weight about to be invoiced, and
// refuses the billing at the first mismatch. A manifest with no exported items passes, since the
// loop has nothing to visit.
void VerificaItensExportacao(double romaneio)
{
    Query exportados("Q_ItensExportacao", "Data_Base");
    exportados.SQL().Add("SELECT E.SEQUENCIAL_PEDIDO, E.CODIGO_PRODUTO, PR.DESCRICAO_FATURAMENTO DESCRICAO, ");
    // Several export rows of one product in an order are added together before the comparison, so
    // 400 and 600 exported are held against an item weight of 1000.
    exportados.SQL().Add("       SUM(E.QUANTIDADE_EXPORTADA) QUANTIDADE_EXPORTADA ");
    exportados.SQL().Add("  FROM TALVO_VEN.ITEM_PEDIDO_EXPORTACAO E, TALVO_VEN.PEDIDO P, TALVO_VEN.PRODUTO PR ");
    exportados.SQL().Add(" WHERE P.SEQUENCIAL_PEDIDO = E.SEQUENCIAL_PEDIDO ");
    exportados.SQL().Add("   AND P.SEQUENCIAL_ROMANEIO = :ROMANEIO ");
    exportados.SQL().Add("   AND PR.CODIGO_PRODUTO = E.CODIGO_PRODUTO ");
    exportados.SQL().Add(" GROUP BY E.SEQUENCIAL_PEDIDO, E.CODIGO_PRODUTO, PR.DESCRICAO_FATURAMENTO ");
    exportados.SQL().Add(" ORDER BY E.SEQUENCIAL_PEDIDO, E.CODIGO_PRODUTO, PR.DESCRICAO_FATURAMENTO ");
    exportados.ParamByName("ROMANEIO").SetAsFloat(romaneio);
    exportados.Open();
    Query item("Q_ItemExportacao", "Data_Base");
    item.SQL().Add("SELECT I.QUANTIDADE_PESO ");
    item.SQL().Add("  FROM TALVO_VEN.ITEM_PEDIDO I, TALVO_VEN.PEDIDO P, TALVO_VEN.PRODUTO PR ");
    item.SQL().Add(" WHERE I.SEQUENCIAL_PEDIDO = :PEDIDO ");
    item.SQL().Add("   AND PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO ");
    item.SQL().Add("   AND PR.CODIGO_PRODUTO = :PRODUTO ");
    item.SQL().Add("   AND I.MODO_EMBARQUE = 'B' ");
    item.SQL().Add("   AND P.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO ");
    item.SQL().Add("   AND P.SITUACAO = 'A' ");
    for (exportados.First(); !exportados.Eof(); exportados.Next()) {
        const std::string descricao = exportados.FieldByName("DESCRICAO").AsString();
        const double exportada = exportados.FieldByName("QUANTIDADE_EXPORTADA").AsFloat();
        // The same query is reused for each exported product, so it is closed before its
        // parameters change and opened again to fetch the new row.
        item.Close();
        item.ParamByName("PEDIDO").SetAsFloat(exportados.FieldByName("SEQUENCIAL_PEDIDO").AsFloat());
        item.ParamByName("PRODUTO").SetAsFloat(exportados.FieldByName("CODIGO_PRODUTO").AsFloat());
        item.Open();
        // An empty result means that the order has no such product with loading mode 'B', or that
        // the order is not in situation 'A'; both are refused with the same message.
        if (item.IsEmpty())
            Recusa("ATENÇÃO! Produto : " + descricao + ", não encontrato para o Faturamento!",
                   platform::ui::MsgDlgType::Warning);
        const double peso = item.FieldByName("QUANTIDADE_PESO").AsFloat();
        if (peso != exportada)
            Recusa("ATENÇÃO! O produto: " + descricao + ", possui a quantidade a faturar de ( " +
                              platform::text::FloatToStr(peso) + " ) e a quantidade exportada de ( " +
                              platform::text::FloatToStr(exportada) + " ) !",
                   platform::ui::MsgDlgType::Warning);
    }
}

// Applies to manifests with dealer orders, or to those marked 'C' in a branch that bills children;
// the others return at once. faturar calls it only when the DISTRIBUICAO_ZIDOVUVE parameter is
// 'A', the same value that makes PassoZidovuve leave the distribution to the database.
void VerificaDistribuicao(double romaneio, double zidovuve, const std::string& distribuir,
                          const std::string& ramoAtividade)
{
    if (!(zidovuve > 0 || (distribuir == "C" && FaturaComFilhos(ramoAtividade))))
        return;
    Query distribuicao("Q_Distribuicao", "Data_Base");
    distribuicao.SQL().Add("SELECT COUNT(*) QUANTIDADE ");
    distribuicao.SQL().Add("  FROM TALVO_VEN.DISTRIBUICAO_ZIDOVUVE D, TALVO_VEN.PEDIDO P ");
    distribuicao.SQL().Add(" WHERE P.SEQUENCIAL_ROMANEIO = :ROMANEIO ");
    distribuicao.SQL().Add("   AND D.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO ");
    // A distribution header without items does not count, so one that was opened and left blank
    // still stops the billing.
    distribuicao.SQL().Add("   AND EXISTS (SELECT 1 FROM TALVO_VEN.DISTRIBUICAO_ZIDOVUVE_ITEM DI ");
    distribuicao.SQL().Add("                WHERE DI.ID_DISTRIBUICAO_ZIDOVUVE = D.ID_DISTRIBUICAO_ZIDOVUVE) ");
    distribuicao.ParamByName("ROMANEIO").SetAsFloat(romaneio);
    distribuicao.Open();
    if (distribuicao.FieldByName("QUANTIDADE").AsInteger() == 0) {
        platform::ui::ShowMessage("É necessário fazer a distribuição! ");
        platform::db::Abort();
    }
}

namespace {

using platform::text::Variant;

// A manifest's block: alone, or in a loop over the manifest and its children.
void ExecutaPorRomaneio(const DadosFaturamento& dados, const std::string& chamadaSozinho, const std::string& chamadaLaco,
                        bool comData)
{
    Query bloco("Q_Faturamento", "Data_Base");
    bloco.SQL().Add("BEGIN ");
    if (FaturaComFilhos(dados.ramoAtividade)) {
        bloco.SQL().Add("  FOR REG IN (SELECT SEQUENCIAL_ROMANEIO ");
        bloco.SQL().Add("                FROM TALVO_VEN.ROMANEIO ");
        bloco.SQL().Add("               WHERE SEQUENCIAL_ROMANEIO = :seq_romaneio ");
        bloco.SQL().Add("                  OR SEQUENCIAL_ROMANEIO_MESTRE = :seq_romaneio) LOOP ");
        bloco.SQL().Add("    " + chamadaLaco + " ");
        bloco.SQL().Add("  END LOOP; ");
    } else {
        bloco.SQL().Add("  " + chamadaSozinho + " ");
    }
    bloco.SQL().Add("END; ");
    // The loop text names seq_romaneio twice, and this one assignment by name serves both places.
    bloco.ParamByName("seq_romaneio").SetAsFloat(dados.romaneio);
    // Only the loop text of the billing call contains :data, so the date is bound under the same
    // branch condition that chose that text. A new call text must keep this agreement between its
    // parameters and comData.
    if (comData && FaturaComFilhos(dados.ramoAtividade))
        bloco.ParamByName("data").SetAsDateTime(dados.dataFaturamento);
    bloco.ExecSQL();
}

// The billing steps run on the thread that also paints the window, so the new caption would not
// show until they end unless the messages are processed here. That also lets other waiting events
// run, which matters for any code that shares the screen's datasets.
void Mensagem(platform::ui::Label* LblMensagem, const std::string& texto)
{
    LblMensagem->Caption = texto;
    platform::ui::App().ProcessMessages();
}

// The company of the first of the notes under key 7, by note id descending.
double EmpresaDocumentosFinanceiros()
{
    Query Q_Documentos_Financeiros("Q_Documentos_Financeiros", "Data_Base");
    Q_Documentos_Financeiros.SQL().Add("SELECT NS.CODIGO_EMPRESA, R.DISTRIBUIR, ");
    Q_Documentos_Financeiros.SQL().Add("       " + PedidosRevendedorRomaneio("R") + " ZIDOVUVE, ");
    Q_Documentos_Financeiros.SQL().Add("       R.SEQUENCIAL_ROMANEIO, DECODE(NVL(EC.TIPO, ECN.TIPO), 'CA', 'S', 'N') DUPLICATA, ");
    Q_Documentos_Financeiros.SQL().Add("       NS.SEQUENCIAL_NOTA_SAIDA ");
    Q_Documentos_Financeiros.SQL().Add("  FROM TALVO_MAT.NOTA_SAIDA NS ");
    Q_Documentos_Financeiros.SQL().Add("  JOIN TALVO.CLAUSULA_IN C ON C.CHAVE = 7 AND C.NUMERO = NS.ID_NOTA_FISCAL ");
    Q_Documentos_Financeiros.SQL().Add("  LEFT JOIN TALVO_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = NS.SEQUENCIAL_ROMANEIO ");
    Q_Documentos_Financeiros.SQL().Add("  LEFT JOIN TALVO_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO ");
    Q_Documentos_Financeiros.SQL().Add("  LEFT JOIN TALVO_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = P.ID_ESPECIE_COBRANCA ");
    Q_Documentos_Financeiros.SQL().Add("  LEFT JOIN TALVO_FIN.ESPECIE_COBRANCA ECN ON ECN.ID_ESPECIE_COBRANCA = NS.ID_ESPECIE_COBRANCA ");
    Q_Documentos_Financeiros.SQL().Add(" ORDER BY NS.SEQUENCIAL_NOTA_SAIDA DESC ");
    Q_Documentos_Financeiros.Open();
    return Q_Documentos_Financeiros.IsEmpty() ? 0 : Q_Documentos_Financeiros.FieldByName("CODIGO_EMPRESA").AsFloat();
}

// The notes' NF-e ids under key 7 and their ids under key 9, for the slip dialog; both
// keys are cleared again whatever happens.
void GeraBoletosFaturamento(bool SomenteLinhaDigitavel, double romaneio)
{
    U_TALVO::LimpaClausulaIn(7);
    U_TALVO::LimpaClausulaIn(9);
    struct Limpa {
        ~Limpa()
        {
            U_TALVO::LimpaClausulaIn(7);
            U_TALVO::LimpaClausulaIn(9);
        }
    } limpa;
    Query notas("Q_NotasRomaneio", "Data_Base");
    notas.SQL().Add("SELECT NS.ID_NOTA_FISCAL, NS.SEQUENCIAL_NOTA_SAIDA ");
    notas.SQL().Add("  FROM TALVO_MAT.NOTA_SAIDA NS, TALVO_VEN.ROMANEIO R ");
    notas.SQL().Add(" WHERE R.SEQUENCIAL_ROMANEIO = NS.SEQUENCIAL_ROMANEIO ");
    notas.SQL().Add("   AND NVL(R.SEQUENCIAL_ROMANEIO_MESTRE, R.SEQUENCIAL_ROMANEIO) = :ROMANEIO ");
    notas.ParamByName("ROMANEIO").SetAsFloat(romaneio);
    notas.Open();
    for (notas.First(); !notas.Eof(); notas.Next()) {
        U_TALVO::InsereClausulaIn(7, Variant(notas.FieldByName("ID_NOTA_FISCAL").AsFloat()));
        U_TALVO::InsereClausulaIn(9, Variant(notas.FieldByName("SEQUENCIAL_NOTA_SAIDA").AsFloat()));
    }
    // Both this query and BoletosHomologados join on key 7, so they must run after the loop above
    // has filled it and before the local object clears it on leaving.
    const double empresa = EmpresaDocumentosFinanceiros();
    if (notas.IsEmpty() || !BoletosHomologados())
        return;
    // The slip step is a hook that may be unset. The test comes after the early return, so a
    // manifest without notes, or with accounts that fail the approval check, is billed even where
    // the hook is missing.
    if (!GerenciarGeracaoBoletoFaturamento)
        throw std::runtime_error("A geração de boletos não está disponível nesta instalação.");
    GerenciarGeracaoBoletoFaturamento(empresa, SomenteLinhaDigitavel);
}

// Its commit commits everything done so far in the session: the invoices stay even if a
// later step fails.
void AtualizaLinhaDigitavel(const DadosFaturamento& dados)
{
    Query bloco("Q_AtualizaLinhaDigitavel", "Data_Base");
    bloco.SQL().Add("BEGIN ");
    bloco.SQL().Add("  talvo_nfe.pkg_nota_fiscal.atualiza_linha_digitavel(:p_sequencial_romaneio, :p_codigo_empresa); ");
    bloco.SQL().Add("  commit; ");
    bloco.SQL().Add("END; ");
    bloco.ParamByName("p_sequencial_romaneio").SetAsFloat(dados.romaneio);
    bloco.ParamByName("p_codigo_empresa").SetAsFloat(dados.codigoEmpresa);
    bloco.ExecSQL();
}

}

// These hooks let the billing call dialogs it does not link to directly. constinit forces their
// initial state at compile time, so another unit's start-up code can register a function without
// depending on the order in which units are initialised.
constinit platform::component::Hook<std::optional<double>(TF_Faturamento& Console)> EscolheNotaAntecipada;
constinit platform::component::Hook<bool(double Empresa, bool SomenteLinhaDigitavel)> GerenciarGeracaoBoletoFaturamento;

// Reads the notes from key 7, so the caller must fill it first. The answer is true only when the
// notes have receivables and every distinct pair of collection type and account passes
// BoletoHomologado; no receivables gives false.
bool BoletosHomologados()
{
    Query contas("Q_BoletosHomologados", "Data_Base");
    contas.SQL().Add("SELECT DISTINCT T.ID_ESPECIE_COBRANCA, ");
    // The account is the correspondent one, else the title's own, else the bank's default. The
    // join to CONTA_CORRENTE repeats this order and has to stay equal to it, or the number tested
    // would belong to a different account from the id passed with it.
    contas.SQL().Add("       NVL(T.SEQ_CONTA_CORRESPONDENTE, NVL(T.SEQUENCIAL_CONTA_CORRENTE, B.SEQUENCIAL_CONTA_CORRENTE)) CONTA, ");
    contas.SQL().Add("       CC.NUMERO_CONTA || '-' || CC.DIGITO NUMERO_CONTA ");
    contas.SQL().Add("  FROM TALVO_FIN.TITULO_RECEBER T ");
    contas.SQL().Add("  JOIN TALVO_FIN.RELACIONAMENTO_TITULO_RECEBER RT ON RT.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER ");
    contas.SQL().Add("  JOIN TALVO_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = RT.SEQUENCIAL_NOTA_SAIDA ");
    contas.SQL().Add("  JOIN TALVO.CLAUSULA_IN C ON C.CHAVE = 7 AND C.NUMERO = NS.ID_NOTA_FISCAL ");
    contas.SQL().Add("  LEFT JOIN TALVO_FIN.BANCO B ON B.CODIGO_BANCO = T.CODIGO_BANCO ");
    contas.SQL().Add("  LEFT JOIN TALVO_FIN.CONTA_CORRENTE CC ");
    contas.SQL().Add("    ON CC.SEQUENCIAL_CONTA_CORRENTE = NVL(T.SEQ_CONTA_CORRESPONDENTE, ");
    contas.SQL().Add("                                          NVL(T.SEQUENCIAL_CONTA_CORRENTE, B.SEQUENCIAL_CONTA_CORRENTE)) ");
    contas.Open();
    if (contas.IsEmpty())
        return false;
    for (contas.First(); !contas.Eof(); contas.Next())
        if (!U_TALVO::BoletoHomologado(contas.FieldByName("NUMERO_CONTA").AsString(), true,
                                       contas.FieldByName("CONTA").AsFloat(),
                                       contas.FieldByName("ID_ESPECIE_COBRANCA").AsFloat()))
            return false;
    return true;
}

// Any value other than 0 sends b_faturarClick to the advance path, whatever forma_faturamento
// says. A manifest whose orders have no container gives 0 and follows the ordinary choice.
int FaturamentoAntecipadoContainer(double romaneio)
{
    Query consulta("Q_FaturamentoAntecipado", "Data_Base");
    consulta.SQL().Add("SELECT NVL(C.FATURAMENTO_ANTECIPADO, 0) FATURAMENTO_ANTECIPADO ");
    consulta.SQL().Add("  FROM TALVO_VEN.PEDIDO P, TALVO_VEN.CONTAINER C ");
    consulta.SQL().Add(" WHERE P.SEQUENCIAL_ROMANEIO = :ROMANEIO ");
    consulta.SQL().Add("   AND C.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO ");
    consulta.ParamByName("ROMANEIO").SetAsFloat(romaneio);
    consulta.Open();
    return consulta.IsEmpty() ? 0 : consulta.FieldByName("FATURAMENTO_ANTECIPADO").AsInteger();
}

// Central test for the branches where a master manifest is billed with its children. It decides
// the block text and the date parameter in ExecutaPorRomaneio, and whether the dealer step and the
// distribution check apply, so a new branch added here changes all of these together.
bool FaturaComFilhos(const std::string& ramoAtividade)
{
    return ramoAtividade == "FRIG" || ramoAtividade == "SOAP";
}

// What is counted is orders, not accounts: an order adds 1 when its company and collection type
// have at least one account of remittance type 'PM' or 'PA', however many there are.
// faturarTransacao makes slips only when the count is 0.
int QuantidadeContasRemessa(double romaneio)
{
    Query contas("Q_ContaTipoParametroCR", "Data_Base");
    contas.SQL().Add("SELECT COUNT(*) QUANTIDADE_CONTAS ");
    contas.SQL().Add("  FROM TALVO_VEN.PEDIDO P ");
    contas.SQL().Add(" WHERE P.SEQUENCIAL_ROMANEIO = :ROMANEIO ");
    contas.SQL().Add("   AND EXISTS (SELECT 1 ");
    contas.SQL().Add("                 FROM TALVO_FIN.CONTA_CORRENTE_ESPECIE CE, ");
    contas.SQL().Add("                      TALVO_FIN.CONTA_CORRENTE CC ");
    contas.SQL().Add("                WHERE CE.CODIGO_EMPRESA = P.CODIGO_EMPRESA ");
    contas.SQL().Add("                  AND CE.ID_ESPECIE_COBRANCA = P.ID_ESPECIE_COBRANCA ");
    contas.SQL().Add("                  AND CC.SEQUENCIAL_CONTA_CORRENTE = CE.SEQUENCIAL_CONTA_CORRENTE ");
    contas.SQL().Add("                  AND CC.TIPO_REMESSA IN ('PM', 'PA')) ");
    contas.ParamByName("ROMANEIO").SetAsFloat(romaneio);
    contas.Open();
    return contas.FieldByName("QUANTIDADE_CONTAS").AsInteger();
}

namespace {

// The notes of the manifest (and its children, or itself alone) whose titles follow their number.
void NotasNumeracao(Query& bloco, const std::string& filtroRomaneio)
{
    bloco.SQL().Add("  FOR REG IN (SELECT NS.SEQUENCIAL_NOTA_SAIDA, NS.NOTA_SAIDA, NS.SEQUENCIAL_PEDIDO ");
    bloco.SQL().Add("                FROM TALVO_MAT.NOTA_SAIDA NS, ");
    bloco.SQL().Add("                     TALVO_VEN.ROMANEIO R, ");
    bloco.SQL().Add("                     TALVO_FIS.EMPRESA E, ");
    bloco.SQL().Add("                     TALVO_VEN.PEDIDO P, ");
    bloco.SQL().Add("                     TALVO_VEN.CATEGORIA_PEDIDO CP ");
    bloco.SQL().Add("               WHERE R.SEQUENCIAL_ROMANEIO = NS.SEQUENCIAL_ROMANEIO ");
    bloco.SQL().Add("                 AND " + filtroRomaneio + " = :ROMANEIO ");
    bloco.SQL().Add("                 AND NVL(NS.SITUACAO, 'X') <> 'I' ");
    bloco.SQL().Add("                 AND E.CODIGO_EMPRESA = NS.CODIGO_EMPRESA ");
    bloco.SQL().Add("                 AND E.IDENTIFICACAO_AMBIENTE_NFE = 1 ");
    bloco.SQL().Add("                 AND P.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO ");
    bloco.SQL().Add("                 AND CP.SEQUENCIAL_CATEGORIA_PEDIDO = P.SEQUENCIAL_CATEGORIA_PEDIDO ");
    bloco.SQL().Add("                 AND NVL(CP.GERA_DOC_SEM_VALIDADE_FISCAL, 0) = 0 ");
    // A note that already has its NF-e text file is left out, so its titles are not renumbered
    // here.
    bloco.SQL().Add("                 AND NOT EXISTS (SELECT 1 ");
    bloco.SQL().Add("                                   FROM TALVO_MAT.ARQUIVO_TEXTO_NFE A ");
    bloco.SQL().Add("                                  WHERE A.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA) ");
    // The order by note number decides which note comes first, and AtualizaNumeroTitulosZidovuve
    // works on the first one alone.
    bloco.SQL().Add("               ORDER BY NS.NOTA_SAIDA) LOOP ");
}

// The receivables whose relation row meets the condition take the note's number.
void RenumeraTitulosReceber(Query& bloco, const std::string& relacao)
{
    bloco.SQL().Add("    UPDATE TALVO_FIN.TITULO_RECEBER ");
    // The old number is replaced while the part from the position given by TALVO.POS is kept. If
    // that is the hyphen, title 1234-2 on note 5678 becomes 5678-2. A title whose value equals its
    // advance ICMS-ST value also gets the 'ICMS Antecipado / ' prefix.
    bloco.SQL().Add("       SET NUMERO_TITULO = DECODE(VALOR, VALOR_ICMSST_ANTECIPADO, 'ICMS Antecipado / ', '') || ");
    bloco.SQL().Add("                           REG.NOTA_SAIDA || SUBSTR(NUMERO_TITULO, TALVO.POS(NUMERO_TITULO, '-')) ");
    bloco.SQL().Add("     WHERE SEQUENCIAL_TITULO_RECEBER IN (SELECT RT.SEQUENCIAL_TITULO_RECEBER ");
    bloco.SQL().Add("                                             FROM TALVO_FIN.RELACIONAMENTO_TITULO_RECEBER RT ");
    bloco.SQL().Add("                                            WHERE " + relacao + ") ");
    // The same expression as in the SET, so titles that already have the right number are not
    // written again. Change both together. A title with a null number is not updated either,
    // because the comparison is then unknown.
    bloco.SQL().Add("       AND NUMERO_TITULO <> DECODE(VALOR, VALOR_ICMSST_ANTECIPADO, 'ICMS Antecipado / ', '') || ");
    bloco.SQL().Add("                           REG.NOTA_SAIDA || SUBSTR(NUMERO_TITULO, TALVO.POS(NUMERO_TITULO, '-')); ");
}

}

// Gives the receivables of each note that note's own number, for the manifest and its children.
// The block has no commit, so inside faturarTransacao the new numbers share the fate of the
// surrounding transaction.
void AtualizaNumeroTitulos(double romaneio)
{
    Query bloco("Q_Atualiza_Nr_Titulo", "Data_Base");
    bloco.SQL().Add("BEGIN ");
    NotasNumeracao(bloco, "NVL(R.SEQUENCIAL_ROMANEIO_MESTRE, R.SEQUENCIAL_ROMANEIO)");
    RenumeraTitulosReceber(bloco, "RT.SEQUENCIAL_NOTA_SAIDA = REG.SEQUENCIAL_NOTA_SAIDA");
    bloco.SQL().Add("  END LOOP; ");
    bloco.SQL().Add("END; ");
    bloco.ParamByName("ROMANEIO").SetAsFloat(romaneio);
    bloco.ExecSQL();
}

// Differs from AtualizaNumeroTitulos in three ways: it looks at this manifest without its
// children, it stops after the lowest-numbered note, and that note's number goes to the
// receivables of all notes of the same order. It then renumbers the payables tied to that note.
void AtualizaNumeroTitulosZidovuve(double romaneio)
{
    Query bloco("Q_Atualiza_Nr_Titulo_Zidovuve", "Data_Base");
    bloco.SQL().Add("DECLARE ");
    bloco.SQL().Add("  V_LINHA NUMBER; ");
    bloco.SQL().Add("BEGIN ");
    NotasNumeracao(bloco, "R.SEQUENCIAL_ROMANEIO");
    RenumeraTitulosReceber(bloco, "EXISTS (SELECT 1 FROM TALVO_MAT.NOTA_SAIDA N WHERE N.SEQUENCIAL_NOTA_SAIDA = "
                                  "RT.SEQUENCIAL_NOTA_SAIDA AND N.SEQUENCIAL_PEDIDO = REG.SEQUENCIAL_PEDIDO)");
    // The counter supplies a suffix for payables that have none, but advances for every payable.
    // With numbers lacking a hyphen, holding '-5' and lacking one again, in that order, the
    // endings become -1, -5 and -3.
    bloco.SQL().Add("    V_LINHA := 0; ");
    bloco.SQL().Add("    FOR TP IN (SELECT T.SEQUENCIAL_TITULO_PAGAR, T.NUMERO_TITULO ");
    bloco.SQL().Add("                 FROM TALVO_FIN.TITULO_PAGAR T, TALVO_FIN.RELACIONAMENTO_TITULO_PAGAR RP ");
    bloco.SQL().Add("                WHERE RP.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR ");
    bloco.SQL().Add("                  AND RP.SEQUENCIAL_NOTA_SAIDA = REG.SEQUENCIAL_NOTA_SAIDA ");
    // The payables are numbered in the order of their ids, so the suffixes handed out do not
    // depend on the order in which the database happens to return the rows.
    bloco.SQL().Add("                ORDER BY T.SEQUENCIAL_TITULO_PAGAR) LOOP ");
    bloco.SQL().Add("      V_LINHA := V_LINHA + 1; ");
    bloco.SQL().Add("      UPDATE TALVO_FIN.TITULO_PAGAR ");
    bloco.SQL().Add("         SET NUMERO_TITULO = TRIM(REPLACE(TALVO.SO_CARACTER(TP.NUMERO_TITULO), '-', '')) || ");
    bloco.SQL().Add("                             REG.NOTA_SAIDA || ");
    bloco.SQL().Add("                             DECODE(INSTR(TP.NUMERO_TITULO, '-'), 0, '-' || V_LINHA, ");
    bloco.SQL().Add("                                    SUBSTR(TP.NUMERO_TITULO, TALVO.POS(TP.NUMERO_TITULO, '-'))) ");
    bloco.SQL().Add("       WHERE SEQUENCIAL_TITULO_PAGAR = TP.SEQUENCIAL_TITULO_PAGAR; ");
    bloco.SQL().Add("    END LOOP; ");
    // Leaves the outer loop after its first pass, so later notes of the manifest do not overwrite
    // the titles with their own number.
    bloco.SQL().Add("    EXIT; ");
    bloco.SQL().Add("  END LOOP; ");
    bloco.SQL().Add("END; ");
    bloco.ParamByName("ROMANEIO").SetAsFloat(romaneio);
    bloco.ExecSQL();
}

namespace {

std::string DistribuirRomaneio(double romaneio)
{
    Query Q_ValidaRomaneio("Q_ValidaRomaneio", "Data_Base");
    Q_ValidaRomaneio.SQL().Add("SELECT DISTRIBUIR FROM TALVO_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = :ROMANEIO ");
    Q_ValidaRomaneio.ParamByName("ROMANEIO").SetAsFloat(romaneio);
    Q_ValidaRomaneio.Open();
    return Q_ValidaRomaneio.IsEmpty() ? "" : Q_ValidaRomaneio.FieldByName("DISTRIBUIR").AsString();
}

// Dealer manifests of "FRIG" and "SOAP": distributed by hand when the clerk wants, or
// invoiced per dealer by the database when distribution is required ('A').
// As on the server, the steps after a step that commits form a transaction again, which an
// error rolls back.
void ReabreTransacao()
{
    if (!DataModule_Library->Database1.InTransaction())
        DataModule_Library->Database1.StartTransaction();
}

// The result has three states. No value means that the step does not apply, false that the clerk
// declined to distribute, and true that the distribution step ran. faturar stores only the last
// two, so its flag keeps its old value when the step did not apply.
std::optional<bool> PassoZidovuve(const DadosFaturamento& dados)
{
    // The manifest's mark is looked up in the table as well as in the copied data, so a mark of
    // 'C' present in either place is enough. The lookup is skipped when the first two tests
    // already decide.
    if (!FaturaComFilhos(dados.ramoAtividade) ||
        !(dados.zidovuve > 0 || dados.distribuir == "C" || DistribuirRomaneio(dados.romaneio) == "C"))
        return std::nullopt;
    if (dados.distribuicaoZidovuve != "A") {
        if (platform::ui::MessageDlg("Deseja distribuir?", platform::ui::MsgDlgType::Confirmation,
                                     platform::ui::mbYesNo) != platform::ui::mrYes)
            return false;
        if (!CriaGeraNotaSaida)
            throw std::runtime_error("A geração manual de notas de saída não está disponível.");
        // The owning pointer destroys the form when the block ends, also when the dialog or the
        // reopening of the transaction throws.
        const platform::ui::Owned<platform::ui::Form> geraNota(CriaGeraNotaSaida(dados.console));
        geraNota->ShowModal();
        ReabreTransacao();
        return true;
    }
    Query bloco("Q_GeraNotaZidovuve", "Data_Base");
    bloco.SQL().Add("BEGIN ");
    bloco.SQL().Add("  TALVO_VEN.PKG_NOTA_SAIDA.GERA_NOTA_ZIDOVUVE(:sequencial_romaneio, :data); ");
    bloco.SQL().Add("END; ");
    bloco.ParamByName("sequencial_romaneio").SetAsFloat(dados.romaneio);
    bloco.ParamByName("data").SetAsDateTime(dados.dataFaturamento);
    bloco.ExecSQL();
    // Comes after the package call because it looks for the notes by number and by order, and the
    // notes just generated have to be there to be found.
    AtualizaNumeroTitulosZidovuve(dados.romaneio);
    return true;
}

}

// Looks for a carrier registered under the same CGC as the company itself, so the automatic MDF-e
// depends on the company's own carrier record having the flag set.
bool GeraMDFeAutomatico(double empresa)
{
    Query consulta("Q_GeraMDFeAutomatico", "Data_Base");
    consulta.SQL().Add("SELECT COUNT(*) QUANTIDADE ");
    consulta.SQL().Add("  FROM TALVO_VEN.TRANSPORTADORA T, TALVO_FIS.EMPRESA E ");
    consulta.SQL().Add(" WHERE E.CODIGO_EMPRESA = :EMPRESA ");
    consulta.SQL().Add("   AND T.CGC = E.CGC ");
    consulta.SQL().Add("   AND NVL(T.GERA_MDFE_AUTOMATICO, 0) = 1 ");
    consulta.ParamByName("EMPRESA").SetAsFloat(empresa);
    consulta.Open();
    return consulta.FieldByName("QUANTIDADE").AsInteger() > 0;
}

// True when an item of the manifest has an entry movement and at least one lot with a product. The
// joins to product, material and item type return no column, but an item missing any of them does
// not count.
bool RomaneioPossuiReclassificacao(double romaneio)
{
    Query consulta("Q_RomaneioPossuiReclassificacao", "Data_Base");
    consulta.SQL().Add("SELECT COUNT(*) QUANTIDADE ");
    consulta.SQL().Add("  FROM TALVO_VEN.PEDIDO P, TALVO_VEN.ITEM_PEDIDO I, TALVO_VEN.CONTA_CORRENTE_PRODUTO CC, ");
    consulta.SQL().Add("       TALVO_VEN.PRODUTO PR, TALVO_MAT.MATERIAL M, TALVO_FIS.TIPO_ITEM_EFD T ");
    consulta.SQL().Add(" WHERE P.SEQUENCIAL_ROMANEIO = :ROMANEIO ");
    consulta.SQL().Add("   AND I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO ");
    consulta.SQL().Add("   AND CC.SEQUENCIAL_CONTA_CORRENTE = I.SEQ_CONTA_CORRENTE_ENTRADA ");
    consulta.SQL().Add("   AND PR.SEQUENCIAL_PRODUTO = CC.SEQUENCIAL_PRODUTO ");
    consulta.SQL().Add("   AND M.CODIGO_MATERIAL = PR.CODIGO_MATERIAL ");
    consulta.SQL().Add("   AND T.ID_TIPO_ITEM_EFD = M.ID_TIPO_ITEM_EFD ");
    consulta.SQL().Add("   AND EXISTS (SELECT 1 FROM TALVO_VEN.ITEM_PEDIDO_LOTE L ");
    consulta.SQL().Add("                WHERE L.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO ");
    consulta.SQL().Add("                  AND L.SEQUENCIAL_ITEM_PEDIDO = I.SEQUENCIAL_ITEM_PEDIDO ");
    consulta.SQL().Add("                  AND L.SEQUENCIAL_PRODUTO IS NOT NULL) ");
    consulta.ParamByName("ROMANEIO").SetAsFloat(romaneio);
    consulta.Open();
    return consulta.FieldByName("QUANTIDADE").AsInteger() > 0;
}

// Does nothing, and raises nothing, when Possui answers false or when the integration is not
// configured. Possui is passed in, so the test for something to send can be replaced without
// touching the sending.
void EnviaReclassificacao(const std::string& romaneio, const std::string& operacao,
                          const std::function<bool(double)>& Possui)
{
    try {
        if (!Possui(U_TALVO::TextoParaNumero(romaneio, 0)) ||
            !U_TALVO::RecursoIntegracaoConfigurado("CorvinelWebhooks", "Reclassificacao"))
            return;
        const std::string resposta = TReclassificacao().Post_Reclassificacao(romaneio, operacao, "FAT", "N");
        // Any answer other than "OK" is thrown as an error and caught just below, so a refusal by
        // the service and a failure to reach it come out with the same prefix.
        if (resposta != "OK")
            throw std::runtime_error(resposta);
    } catch (const std::exception& erro) {
        throw std::runtime_error(std::string("Erro ao comunicar com o WebHooks ") + '\r' + erro.what());
    }
}

// Runs the billing steps in one transaction and returns the dealer step's three-state answer. An
// exception from a step leaves before the final Commit. If the slip step ran, its own commit has
// already kept the invoices, and just the work after it is still open.
std::optional<bool> faturarTransacao(const DadosFaturamento& dados, platform::ui::Label* LblMensagem)
{
    platform::db::Transaction transacao(DataModule_Library->Database1);
    LblMensagem->Visible = dados.incluirLinhaDigitavel;
    Mensagem(LblMensagem, "Gerando o Faturamento...");
    // Invoices come first because the later steps work on the notes created here: slips, numbers,
    // dealer notes and MDF-e look them up by the manifest.
    ExecutaPorRomaneio(dados, "TALVO_VEN.PKG_NOTA_SAIDA.FATURAMENTO(:seq_romaneio);",
                       "TALVO_VEN.PKG_NOTA_SAIDA.FATURAMENTO(REG.SEQUENCIAL_ROMANEIO, :data);", true);
    // Slips are made at billing time only when no order has a remittance account of the types
    // counted, the company prints the typeable line and the manifest has slips. With a count of 2
    // the block is skipped, even if slips are expected.
    if (QuantidadeContasRemessa(dados.romaneio) <= 0 && dados.incluirLinhaDigitavel && dados.quantidadeBoletos > 0) {
        const std::string romaneio = platform::text::FloatToStr(dados.romaneio);
        Mensagem(LblMensagem, "Atualizando Linha Digitável...");
        Mensagem(LblMensagem, "Gerando Boleto para os Títulos do Romaneio " + romaneio + " ...");
        GeraBoletosFaturamento(true, dados.romaneio);
        AtualizaLinhaDigitavel(dados);
        // AtualizaLinhaDigitavel has just committed, so without this call the numbering, dealer
        // and MDF-e steps could run outside a transaction.
        ReabreTransacao();
    }
    AtualizaNumeroTitulos(dados.romaneio);
    const std::optional<bool> distribuido = PassoZidovuve(dados);
    if (GeraMDFeAutomatico(dados.codigoEmpresa))
        ExecutaPorRomaneio(dados, "TALVO_FIS.PKG_MDFE.FATURAR_MDFE_ROMANEIO(:seq_romaneio, 1);",
                           "TALVO_FIS.PKG_MDFE.FATURAR_MDFE_ROMANEIO(REG.SEQUENCIAL_ROMANEIO, 1);", false);
    // Sent before the commit on purpose of order: if the service refuses, the exception prevents
    // the Commit below. Once it has answered "OK", the commit is the only step left that touches
    // the database.
    EnviaReclassificacao(platform::text::FloatToStr(dados.romaneio), "I");
    // The message box further down waits for the clerk, so committing first keeps the transaction
    // from staying open, with its row locks, until somebody presses OK.
    transacao.Commit();
    Mensagem(LblMensagem, "Processamento Concluído!");
    platform::ui::MessageDlg("Processamento Concluído!", platform::ui::MsgDlgType::Information, platform::ui::mbOK);
    LblMensagem->Visible = false;
    return distribuido;
}

}

namespace {

using platform::db::Query;
using namespace platform::ui;

// One row per manifest the filter takes: its shipped items (items and orders with EXPEDIDO empty
// or 1) as quantity, net and gross weight, their gross weight by loading place of the product
// line (1 boxes, 2 hanging rails), the weight of its hooks and of its pallets, and, for a company
// that weighs its expedition pallets, the average pallet tare of its items.
std::string CargaRomaneios(const std::string& filtro)
{
    // The shipped tests sit in the join conditions, not in the WHERE, so a manifest with nothing
    // shipped still returns a row with zero weights. A further join that matched several rows for
    // one item would multiply the sums.
    return "SELECT R.SEQUENCIAL_ROMANEIO, R.DIFERENCA_PESO, "
           "       NVL(R.QUANTIDADE_GANCHO, 0) * NVL(PA.PESO_MEDIO_GANCHO, 0) GANCHO, "
           "       NVL(R.QUANTIDADE_PALLET, 0) * NVL(PA.PESO_MEDIO_PALLET, 0) PALLET, "
           "       NVL(AVG(CASE WHEN PA.ATIVAR_PESO_PALLET_EXPEDICAO = 1 "
           "                    THEN TALVO_PCP.PKG_PALLET.TARA_PALLET_PESAGEM(I.SEQUENCIAL_PEDIDO, I.SEQUENCIAL_ITEM_PEDIDO) END), 0) TARA_PALLET, "
           "       NVL(SUM(I.QUANTIDADE_PESO), 0) PESO, NVL(SUM(I.QUANTIDADE_EXPEDIDO), 0) EXPEDIDO, "
           "       NVL(SUM(I.QUANTIDADE_PESO_BRUTO), 0) BRUTO, "
           "       NVL(SUM(CASE WHEN L.LOCAL_EMBARQUE = 1 THEN I.QUANTIDADE_PESO_BRUTO END), 0) BRUTO_CAIXARIA, "
           "       NVL(SUM(CASE WHEN L.LOCAL_EMBARQUE = 2 THEN I.QUANTIDADE_PESO_BRUTO END), 0) BRUTO_TENDAL "
           "  FROM TALVO_VEN.ROMANEIO R "
           "  LEFT JOIN TALVO_VEN.PARAMETROS PA ON PA.CODIGO_EMPRESA = R.CODIGO_EMPRESA "
           "  LEFT JOIN TALVO_VEN.PEDIDO PE ON PE.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO AND NVL(PE.EXPEDIDO, 1) = 1 "
           "  LEFT JOIN TALVO_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_PEDIDO = PE.SEQUENCIAL_PEDIDO AND NVL(I.EXPEDIDO, 1) = 1 "
           "  LEFT JOIN TALVO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO "
           "  LEFT JOIN TALVO_VEN.LINHA_PRODUTO L ON L.SEQUENCIAL_LINHA = PR.SEQUENCIAL_LINHA "
           " WHERE " + filtro + " "
           " GROUP BY R.SEQUENCIAL_ROMANEIO, R.DIFERENCA_PESO, R.QUANTIDADE_GANCHO, PA.PESO_MEDIO_GANCHO, "
           "          R.QUANTIDADE_PALLET, PA.PESO_MEDIO_PALLET";
}

// The master manifests of a weighing and their children.
std::string RomaneiosDaPesagem(const std::string& pesagem)
{
    return "(R.ID_PESAGEM = " + pesagem + " OR R.SEQUENCIAL_ROMANEIO_MESTRE IN "
           "(SELECT M.SEQUENCIAL_ROMANEIO FROM TALVO_VEN.ROMANEIO M WHERE M.ID_PESAGEM = " + pesagem + "))";
}

// The difference at one loading place of a weighing with a partial weighing there: the partial
// weighing's load when it was taken at the place, and the final one's when it was.
std::string DiferencaLocal(const std::string& local, const std::string& carga)
{
    return "CASE WHEN NVL(P.PESO_BRUTO_PARCIAL, 0) = 0 THEN 0 ELSE "
           "(CASE WHEN P.LOCAL_PESAGEM_PARCIAL = " + local + " THEN P.PESO_BRUTO_PARCIAL - NVL(P.TARA, 0) - " + carga +
           " ELSE 0 END) + "
           "(CASE WHEN P.LOCAL_PESAGEM_FINAL = " + local + " THEN NVL(P.PESO_BRUTO, 0) - P.PESO_BRUTO_PARCIAL - " + carga +
           " ELSE 0 END) END";
}

// The weighing of the manifest with the manifest's own shipped figures, and the differences at the
// loading places over every manifest of the weighing: the boxes with their pallets, the hanging
// goods with their hooks.
void AbrePesagem(Query& Q_Pesagem, double romaneio)
{
    Q_Pesagem.SQL().Add("SELECT P.ID_PESAGEM, ");
    Q_Pesagem.SQL().Add("       P.ID_PESAGEM || ' - ' || P.PLACA || ' - ' || TO_CHAR(P.DATA_CRIACAO, 'DD/MM/YYYY') PESAGEM, ");
    Q_Pesagem.SQL().Add("       TO_CHAR(P.DATA_CRIACAO, 'DD/MM/YYYY') DATA_PESAGEM, ");
    Q_Pesagem.SQL().Add("       NVL(P.PESO_LIQUIDO, 0) PESO_LIQUIDO_PESAGEM, ");
    Q_Pesagem.SQL().Add("       P.TARA TARA_PESAGEM, P.PESO_BRUTO PESO_BRUTO_PESAGEM, ");
    Q_Pesagem.SQL().Add("       R.SEQUENCIAL_ROMANEIO || ' - ' || TO_CHAR(R.DATA_SAIDA, 'DD/MM/YYYY') ROMANEIO, ");
    Q_Pesagem.SQL().Add("       C.PESO PESO_LIQUIDO_ROMANEIO, C.EXPEDIDO QTDE_CAIXAS_ROMANEIO, ");
    Q_Pesagem.SQL().Add("       C.BRUTO + C.GANCHO + C.PALLET PESO_BRUTO_ROMANEIO, ");
    Q_Pesagem.SQL().Add("       C.GANCHO QUANTIDADE_GANCHO, C.PALLET QUANTIDADE_PALLET, R.DIFERENCA_PESO, ");
    Q_Pesagem.SQL().Add("       " + DiferencaLocal("1", "W.CAIXARIA") + " DIFERENCA_PESO_CAIXARIA, ");
    Q_Pesagem.SQL().Add("       " + DiferencaLocal("2", "W.TENDAL") + " DIFERENCA_PESO_TENDAL, ");
    Q_Pesagem.SQL().Add("       CASE WHEN NVL(P.PESO_BRUTO_PARCIAL, 0) = 0 THEN 0 ELSE 1 END PESAGEM_LOCAL_EMBARQUE ");
    Q_Pesagem.SQL().Add("  FROM TALVO_VEN.ROMANEIO R ");
    Q_Pesagem.SQL().Add("  JOIN TALVO_PEC.PESAGEM P ON P.ID_PESAGEM = R.ID_PESAGEM ");
    Q_Pesagem.SQL().Add("  JOIN (" + CargaRomaneios("R.SEQUENCIAL_ROMANEIO = :ROMANEIO") + ") C ");
    Q_Pesagem.SQL().Add("    ON C.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO ");
    // This part yields a single totals row for the whole weighing, which the condition 1 = 1
    // attaches to the manifest's row without multiplying it.
    Q_Pesagem.SQL().Add("  JOIN (SELECT NVL(SUM(X.BRUTO_CAIXARIA + X.PALLET), 0) CAIXARIA, ");
    Q_Pesagem.SQL().Add("               NVL(SUM(X.BRUTO_TENDAL + X.GANCHO), 0) TENDAL ");
    Q_Pesagem.SQL().Add("          FROM (" + CargaRomaneios(RomaneiosDaPesagem(
                            "(SELECT Y.ID_PESAGEM FROM TALVO_VEN.ROMANEIO Y WHERE Y.SEQUENCIAL_ROMANEIO = :ROMANEIO)")) +
                        ") X) W ON 1 = 1 ");
    Q_Pesagem.SQL().Add(" WHERE R.SEQUENCIAL_ROMANEIO = :ROMANEIO ");
    Q_Pesagem.ParamByName("ROMANEIO").SetAsFloat(romaneio);
    // An AfterOpen handler runs at this point, so the caller assigns it before calling. The same
    // holds for the other two queries that faturar prepares.
    Q_Pesagem.Open();
}

// The shipped weights of every manifest of the weighing, masters and children together, with
// their hooks and pallets.
void AbrePesoRomaneios(Query& Q_PesoRomaneios, double idPesagem)
{
    Q_PesoRomaneios.SQL().Add("SELECT NVL(SUM(C.PESO), 0) QUANTIDADE_PESO, NVL(SUM(C.GANCHO), 0) PESO_TOTAL_GANCHO, ");
    Q_PesoRomaneios.SQL().Add("       NVL(SUM(C.EXPEDIDO), 0) QUANTIDADE_EXPEDIDO, ");
    Q_PesoRomaneios.SQL().Add("       NVL(SUM(C.PALLET + C.TARA_PALLET), 0) PESO_TOTAL_PALLET, ");
    Q_PesoRomaneios.SQL().Add("       NVL(SUM(C.DIFERENCA_PESO), 0) DIFERENCA_PESO, ");
    Q_PesoRomaneios.SQL().Add("       NVL(SUM(C.BRUTO + C.GANCHO + C.PALLET + C.TARA_PALLET), 0) PESO_TOTAL_EXPEDIDO, ");
    Q_PesoRomaneios.SQL().Add("       SUBSTR(TALVO_VEN.CONCATENA_ROMANEIO(:ID_PESAGEM), 1, 200) ROMANEIO ");
    Q_PesoRomaneios.SQL().Add("  FROM (" + CargaRomaneios(RomaneiosDaPesagem(":ID_PESAGEM")) + ") C ");
    Q_PesoRomaneios.ParamByName("ID_PESAGEM").SetAsFloat(idPesagem);
    Q_PesoRomaneios.Open();
}

// The first fleet type of the weighing's vehicles with both limits above 0.
void PreparaLimitesFrota(Query& Q_LimitesFrota, double idPesagem)
{
    Q_LimitesFrota.SQL().Add("SELECT TF.PESO_MAXIMO_FROTA_BALANCAO, TF.PESO_MINIMO_FROTA_BALANCAO ");
    Q_LimitesFrota.SQL().Add("  FROM TALVO_VEN.ROMANEIO R, TALVO_FRO.EQUIPAMENTO E, TALVO_FRO.TIPO_FROTA TF ");
    Q_LimitesFrota.SQL().Add(" WHERE R.ID_PESAGEM = :ID_PESAGEM ");
    Q_LimitesFrota.SQL().Add("   AND E.CODIGO_EQUIPAMENTO = R.CODIGO_VEICULO ");
    Q_LimitesFrota.SQL().Add("   AND TF.CODIGO_TIPO = E.CODIGO_TIPO ");
    Q_LimitesFrota.SQL().Add("   AND TF.PESO_MAXIMO_FROTA_BALANCAO > 0 ");
    Q_LimitesFrota.SQL().Add("   AND TF.PESO_MINIMO_FROTA_BALANCAO > 0 ");
    Q_LimitesFrota.SQL().Add("   AND ROWNUM = 1 ");
    Q_LimitesFrota.ParamByName("ID_PESAGEM").SetAsFloat(idPesagem);
    Q_LimitesFrota.Open();
}

// The manifest's release columns as the recording left them.
bool PesoALiberar(double romaneio)
{
    Query liberacao("Q_LiberacaoPeso", "Data_Base");
    liberacao.SQL().Add("SELECT DIFERENCA_PESO, ID_PESAGEM, USUARIO_LIBERACAO_PESO, JUSTIFICATIVA_LIBERACAO_PESO ");
    liberacao.SQL().Add("  FROM TALVO_VEN.ROMANEIO ");
    liberacao.SQL().Add(" WHERE SEQUENCIAL_ROMANEIO = :ROMANEIO ");
    liberacao.ParamByName("ROMANEIO").SetAsFloat(romaneio);
    liberacao.Open();
    return liberacao.FieldByName("DIFERENCA_PESO").AsFloat() != 0 && !liberacao.FieldByName("ID_PESAGEM").IsNull() &&
           liberacao.FieldByName("USUARIO_LIBERACAO_PESO").IsNull() &&
           liberacao.FieldByName("JUSTIFICATIVA_LIBERACAO_PESO").IsNull();
}

// Compares the number of orders in the manifest and its children with the number in situation 'E'.
// Orders in E, E and A give 3 against 2, so the answer is false and billing may go on.
bool TodosPedidosPendentes(double romaneio)
{
    Query pedidos("Q_PedidosPendentes", "Data_Base");
    pedidos.SQL().Add("SELECT COUNT(*) PEDIDOS, SUM(DECODE(P.SITUACAO, 'E', 1, 0)) PENDENTES ");
    pedidos.SQL().Add("  FROM TALVO_VEN.PEDIDO P, TALVO_VEN.ROMANEIO R ");
    pedidos.SQL().Add(" WHERE P.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO ");
    pedidos.SQL().Add("   AND NVL(R.SEQUENCIAL_ROMANEIO_MESTRE, R.SEQUENCIAL_ROMANEIO) = :ROMANEIO ");
    pedidos.ParamByName("ROMANEIO").SetAsFloat(romaneio);
    pedidos.Open();
    return pedidos.FieldByName("PEDIDOS").AsInteger() == pedidos.FieldByName("PENDENTES").AsInteger();
}

// The exit time typed on the manifest, and for an export also the shipment's.
void VerificaHorarioSaida(const platform::db::Query& Q_Romaneio)
{
    const std::string horario = platform::text::Trim(Q_Romaneio.FieldByName("HORARIO_SAIDA").AsString());
    if (horario.empty() || horario == "0")
        Recusa("O horário de saída deve ser preenchido manualmente no Romaneio antes de faturar\".",
               MsgDlgType::Warning);
    if (Q_Romaneio.FieldByName("EXPORTACAO").AsInteger() == 1 &&
        platform::text::Trim(Q_Romaneio.FieldByName("HORARIO_SAIDA_REMESSA").AsString()).empty())
        Recusa("O horário de saída \"Simples Remessa\" deve ser preenchido manualmente no Romaneio antes de "
               "faturar\".",
               MsgDlgType::Warning);
}

// A freight mode code other than 0 satisfies both checks. Without one, a manifest with freight 'E'
// needs a value, and any manifest needs a freight closing date.
void VerificaFrete(const platform::db::Query& Q_Romaneio)
{
    const bool semModalidade = Q_Romaneio.FieldByName("CODIGO_MODALIDADE_FRETE").AsFloat() == 0;
    if (Q_Romaneio.FieldByName("FRETE").AsString() == "E" && Q_Romaneio.FieldByName("VALOR_FRETE").AsFloat() == 0 &&
        semModalidade)
        Recusa("ATENÇÃO! Valor do Frete não informado no Romaneio.", MsgDlgType::Warning);
    if (semModalidade && Q_Romaneio.FieldByName("DATA_FECHAMENTO_FRETE").IsNull())
        Recusa("ATENÇÃO! É necessário calcular o frete na tela de fechamento, antes de realizar o faturamento do "
               "Romaneio: " +
                   platform::text::FloatToStr(Q_Romaneio.FieldByName("SEQUENCIAL_ROMANEIO").AsFloat()),
               MsgDlgType::Warning);
}

// Orders of the manifest and its children whose category asks for the customers' check or a
// shipment note.
bool RomaneioConsultaSefaz(double romaneio)
{
    Query consulta("Q_ConsultaSefaz", "Data_Base");
    consulta.SQL().Add("SELECT NVL(SUM(DECODE(NVL(CP.CONSULTA_SIT_CLIENTE_SEFAZ, 0), 0, 0, 1)), 0) CONSULTA, ");
    consulta.SQL().Add("       NVL(SUM(DECODE(NVL(CP.GERAR_NOTA_REMESSA, 0), 0, 0, 1)), 0) REMESSA ");
    consulta.SQL().Add("  FROM TALVO_VEN.PEDIDO P, TALVO_VEN.ROMANEIO R, TALVO_VEN.CATEGORIA_PEDIDO CP ");
    consulta.SQL().Add(" WHERE R.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO ");
    consulta.SQL().Add("   AND NVL(R.SEQUENCIAL_ROMANEIO_MESTRE, R.SEQUENCIAL_ROMANEIO) = :ROMANEIO ");
    consulta.SQL().Add("   AND CP.SEQUENCIAL_CATEGORIA_PEDIDO = P.SEQUENCIAL_CATEGORIA_PEDIDO ");
    consulta.ParamByName("ROMANEIO").SetAsFloat(romaneio);
    consulta.Open();
    return consulta.FieldByName("CONSULTA").AsInteger() > 0 || consulta.FieldByName("REMESSA").AsInteger() > 0;
}

// Opens the customers' check only when a category in the manifest asks for it. Blocked customers
// end the billing outright; customers that could not be queried leave the decision to the clerk.
void VerificaClientesSefaz(double romaneio)
{
    if (!RomaneioConsultaSefaz(romaneio))
        return;
    const Owned<TF_FaturamentoConsultaClienteSefaz> consulta(Create<TF_FaturamentoConsultaClienteSefaz>(&App()));
    consulta->gerenciaConsultaClienteSefaz(romaneio);
    if (consulta->bloqueado)
        Recusa("OPERAÇÃO NÃO PERMITIDA! O Romaneio (" + platform::text::FloatToStr(romaneio) +
                   ") possui Cliente(s) Bloqueado(s). " + "\r" + consulta->sMsg,
               MsgDlgType::Error);
    if (consulta->qtdeNaoConsultado > 0) {
        if (MessageDlg("Existem pedidos que não puderam ser consultados na Sefaz. Deseja Liberar o Romaneio para "
                       "Faturar?",
                       MsgDlgType::Confirmation, mbYesNo) != mrYes)
            platform::db::Abort();
        // The clerk's yes is not enough: the check object must accept the unqueried orders too,
        // and a false answer cancels the billing.
        if (!consulta->validarPedidosSemConsulta())
            platform::db::Abort();
    }
}

// An ordinary failure of the order files is shown and billing goes on.
void GeraArquivosPedidoFaturamento(double romaneio)
{
    try {
        U_Faturamento::GeraArquivosPedido(romaneio);
    } catch (const platform::db::EAbort&) {
        throw;
    } catch (const std::exception& erro) {
        MessageDlg(erro.what(), MsgDlgType::Error, mbOK);
    }
}

// The entry notes are searched only when the manifest has items under such a tax rule. A shortage
// does not forbid the billing: the clerk may go on, and the log step runs only after that choice.
void VerificaICMSSTRetido(double romaneio, double empresa)
{
    if (U_Faturamento::UtilizaICMSSTRet(romaneio) <= 0 || U_Faturamento::VerificaICMSRetido(romaneio, empresa))
        return;
    if (MessageDlg("O Romaneio selecionado possui ítens configurados para calcular o ICMS-ST Retido Anteriormente, "
                   "porém não foi encontrado quantidade suficiente destes produtos nas Notas de Entrada! Deseja "
                   "continuar?",
                   MsgDlgType::Confirmation, mbYesNo) != mrYes)
        platform::db::Abort();
    U_Faturamento::GeraLogTalvo(romaneio);
}

}


// Checks the selection, runs the checks common to all billing paths, picks one path and finally
// refreshes the list. An Abort raised in any of them leaves the method, so neither the send
// records are cleared nor the list refreshed.
void TF_Faturamento::b_faturarClick(Component*)
{
    const int selecionados = ContaRomaneiosSelecionados();
    if (selecionados == 0)
        Recusa("Não foi selecionado um romaneio para gerar as notas fiscais.", MsgDlgType::Warning);
    if (selecionados > 1)
        Recusa("É permitido selecionar apenas 1 romaneio para gerar as notas fiscais.", MsgDlgType::Warning);
    double romaneio = 0;
    // Next runs before the loop condition is tested again, so the cursor ends one row past the
    // ticked manifest. The Locate below puts it back, which matters because the checks and faturar
    // read the current row.
    for (Q_Romaneio.First(); !Q_Romaneio.Eof() && romaneio == 0; Q_Romaneio.Next())
        if (Q_Romaneio.FieldByName("SELECAO_EDOC").AsInteger() == 1)
            romaneio = Q_Romaneio.FieldByName("SEQUENCIAL_ROMANEIO").AsFloat();
    if (romaneio == 0 || !Q_Romaneio.Locate("SEQUENCIAL_ROMANEIO", platform::text::Variant(romaneio)))
        return;
    forma_faturamento = U_TALVO::LeConfiguracao("forma_faturamento").AsString();
    // The button's caption serves as state: with any other text the billing part is skipped and
    // only the refresh at the end runs.
    if (b_faturar->Caption == "&Faturar") {
        if (Q_Parametros.FieldByName("HORA_SAIDA_FATURAMENTO").AsInteger() == 1)
            VerificaHorarioSaida(Q_Romaneio);
        if (Q_Romaneio.FieldByName("TIPO_ROMANEIO").AsString() != "A")
            Recusa("Para faturar o Romaneio deve estar com a situação \"Apto a Faturar\".", MsgDlgType::Warning);
        if (FparametroControleDataFaturamento == 1)
            ValidaDataFaturamento();
        VerificaClientesSefaz(romaneio);
        GeraArquivosPedidoFaturamento(romaneio);
        const int antecipado = U_Faturamento::FaturamentoAntecipadoContainer(romaneio);
        VerificaICMSSTRetido(romaneio, EmpresaEscolhida());
        // Advance billing is tested first, so a container marked for it overrides the order list
        // of mode "P". Any other mode goes to faturar.
        if (antecipado != 0) {
            faturamentoAntecipado();
        } else if (forma_faturamento != "P") {
            faturar();
        } else {
            U_Faturamento_Consulta_Pedidos::MostraPedidos(*this);
            if (FparametroControleDataFaturamento == 1)
                AtualizaPainel();
        }
        U_Faturamento::LimpaEnvioArquivoFaturamento(romaneio);
    }
    // The number kept in the local variable is used here because the billing paths reopen
    // Q_Romaneio and may leave it on another row. With automatic search on, restarting the timer
    // takes the place of the refresh.
    if (pesquisaAutomatica() != 1)
        ReabreRomaneios(romaneio);
    else
        Timer1->SetEnabled(true);
}

// Works on the current row of Q_Romaneio and goes through checks, weighing, confirmation and the
// transaction, in that order. Refusals abort, while the pending-orders notice and a declined
// confirmation simply return, so b_faturarClick still clears the send records and refreshes.
void TF_Faturamento::faturar()
{
    // The dialogs and progress messages below let events run, so the timer is stopped while this
    // method depends on the current row of Q_Romaneio. b_faturarClick starts it again when
    // pesquisaAutomatica gives 1.
    Timer1->SetEnabled(false);
    if (b_faturar->Caption != "&Faturar")
        return;
    const double romaneio = Q_Romaneio.FieldByName("SEQUENCIAL_ROMANEIO").AsFloat();
    U_Faturamento::VerificaItensExportacao(romaneio);
    if (Q_Parametros.FieldByName("FECHAMENTO_FRETE_FATURAMENTO").AsInteger() == 1)
        VerificaFrete(Q_Romaneio);
    if (Q_Parametros.FieldByName("DISTRIBUICAO_ZIDOVUVE").AsString() == "A")
        U_Faturamento::VerificaDistribuicao(romaneio, Q_Romaneio.FieldByName("ZIDOVUVE").AsFloat(),
                                            Q_Romaneio.FieldByName("DISTRIBUIR").AsString(),
                                            U_TALVO::RamoAtividadeEmpresa(Q_Romaneio.FieldByName("CODIGO_EMPRESA").AsFloat()));
    // Zero means that no weighing is linked. Q_Pesagem is then never opened, and each later use of
    // it is guarded by the same test.
    const double idPesagem = Q_Romaneio.FieldByName("ID_PESAGEM").AsFloat();
    Query Q_Pesagem("Q_Pesagem", "Data_Base");
    Query Q_PesoRomaneios("Q_PesoRomaneios", "Data_Base");
    Query Q_LimitesFrota("Q_PesoTipoFrota", "Data_Base");
    // The display formats are set each time a query opens, so the handlers must be in place before
    // the first Open. They also run again when Q_Pesagem is reopened further down.
    Q_Pesagem.AfterOpen = [this](platform::db::Dataset& D) { Q_PesagemAfterOpen(D); };
    Q_PesoRomaneios.AfterOpen = [this](platform::db::Dataset& D) { Q_PesoRomaneiosAfterOpen(D); };
    Q_LimitesFrota.AfterOpen = [this](platform::db::Dataset& D) { Q_PesoTipoFrotaAfterOpen(D); };
    if (idPesagem != 0)
        AbrePesagem(Q_Pesagem, romaneio);
    // Switching off the scale parameter skips these two demands only; a linked weighing still has
    // its difference calculated and recorded below.
    if (Q_Parametros.FieldByName("DESABILITAR_PESAGEM_BALANCAO").AsInteger() == 0) {
        if (idPesagem == 0 && Q_Romaneio.FieldByName("OBRIGA_CONFERENCIA_PESAGEM").AsFloat() > 0)
            Recusa("Atenção! Para este romaneio é obrigatório a pesagem do caminhão. Por favor, informe a pesagem para "
                   "continuar com o faturamento!",
                   MsgDlgType::Error);
        if (idPesagem != 0 && Q_Pesagem.FieldByName("PESO_BRUTO_PESAGEM").AsFloat() == 0)
            Recusa("ATENÇÃO! A Pesagem número " + platform::text::FloatToStr(idPesagem) + " do dia " +
                       Q_Pesagem.FieldByName("DATA_PESAGEM").AsString() + " não possui \"Peso Bruto\" informado!",
                   MsgDlgType::Warning);
    }
    const U_Faturamento::LimitesPeso parametros{Q_Parametros.FieldByName("PESO_MAXIMO_BALANCAO").AsFloat(),
                                                Q_Parametros.FieldByName("PESO_MINIMO_BALANCAO").AsFloat()};
    if (idPesagem != 0) {
        AbrePesoRomaneios(Q_PesoRomaneios, idPesagem);
        PreparaLimitesFrota(Q_LimitesFrota, idPesagem);
        std::optional<U_Faturamento::LimitesPeso> frota;
        if (!Q_LimitesFrota.IsEmpty())
            frota = U_Faturamento::LimitesPeso{Q_LimitesFrota.FieldByName("PESO_MAXIMO_FROTA_BALANCAO").AsFloat(),
                                               Q_LimitesFrota.FieldByName("PESO_MINIMO_FROTA_BALANCAO").AsFloat()};
        // Positive when the scale shows more than was shipped. A net weight of 18060 against 18000
        // shipped gives 60, which is recorded under a maximum of 50; 18040 gives 40 and is
        // recorded as 0.
        const double diferenca = Q_Pesagem.FieldByName("PESO_LIQUIDO_PESAGEM").AsFloat() -
                                 Q_PesoRomaneios.FieldByName("PESO_TOTAL_EXPEDIDO").AsFloat();
        U_Faturamento::GravaDiferencaPeso(
            U_Faturamento::DiferencaPesoRegistrada(diferenca, U_Faturamento::LimitesBalancao(parametros, frota)), idPesagem);
        // the release dialog's total is the difference just recorded
        Q_Pesagem.Close();
        Q_Pesagem.Open();
    }
    if (PesoALiberar(romaneio)) {
        // The dialog receives pointers to queries local to this method. It is created in an inner
        // block, so it is destroyed before them and must not keep the pointers beyond that.
        const Owned<TF_VerificaPeso> verifica(Create<TF_VerificaPeso>(this));
        verifica->Q_Pesagem = &Q_Pesagem;
        verifica->Q_PesoRomaneios = &Q_PesoRomaneios;
        verifica->Q_LimitesFrota = &Q_LimitesFrota;
        verifica->limitesParametros = parametros;
        verifica->codigoEmpresa = Q_Romaneio.FieldByName("CODIGO_EMPRESA").AsFloat();
        if (verifica->ShowModal() != mrOk)
            platform::db::Abort();
    }
    // Comes after the weighing steps, so the difference has already been recorded when this notice
    // ends the billing.
    if (TodosPedidosPendentes(romaneio)) {
        MessageDlg("Todos os pedidos deste romaneio estão com a situação Pendente. \r\nPara faturar é necessário que "
                   "haja pelo menos um pedido Aprovado.",
                   MsgDlgType::Warning, mbOK);
        return;
    }
    if (MessageDlg("Confirma a geração do Faturamento ?", MsgDlgType::Information, mbYesNo) != mrYes)
        return;
    const double empresaRomaneio = Q_Romaneio.FieldByName("CODIGO_EMPRESA").AsFloat();
    // The row's values are copied here so that the transaction does not depend on where Q_Romaneio
    // stands while dialogs and messages are handled.
    U_Faturamento::DadosFaturamento dados;
    dados.romaneio = romaneio;
    dados.codigoEmpresa = empresaRomaneio;
    dados.ramoAtividade = U_TALVO::RamoAtividadeEmpresa(empresaRomaneio);
    // The date comes from the control that ValidaDataFaturamento guards when date control is on,
    // and from the ordinary date field otherwise.
    dados.dataFaturamento =
        FparametroControleDataFaturamento == 1 ? edtDataFaturamentoControle->Date() : edtDataFaturamento->Date();
    dados.incluirLinhaDigitavel = Q_Parametros.FieldByName("INCLUIR_LINHA_DIGITAVEL_DANFE").AsInteger() == 1;
    dados.quantidadeBoletos = Q_Romaneio.FieldByName("QUANTIDADE_BOLETOS").AsFloat();
    dados.zidovuve = Q_Romaneio.FieldByName("ZIDOVUVE").AsFloat();
    dados.distribuir = Q_Romaneio.FieldByName("DISTRIBUIR").AsString();
    dados.distribuicaoZidovuve = Q_Parametros.FieldByName("DISTRIBUICAO_ZIDOVUVE").AsString();
    dados.console = this;
    // The condition tests whether there is an answer, not whether the answer is true, so a clerk's
    // "no" is stored as false too.
    if (const std::optional<bool> distribuiu = U_Faturamento::faturarTransacao(dados, LblMensagem))
        distribuido = *distribuiu;
    // Reopening shows the state left by the billing and moves to the first row, so the manifest
    // just billed is no longer necessarily the current one.
    Q_Romaneio.Close();
    Q_Romaneio.Open();
    Q_Romaneio.First();
}

namespace {

// Changes how the fields are shown and not their values, so the weight calculations keep their
// full precision. Each name must be a column of the query that was opened.
void FormataPesos(platform::db::Dataset& DataSet, std::initializer_list<const char*> Campos, const char* Formato)
{
    for (const char* campo : Campos)
        DataSet.FieldByName(campo).DisplayFormat = Formato;
}

}

// These names mirror the aliases of AbrePesagem. The scale figures are shown whole and the
// calculated weights with three decimals, so a small difference remains visible to whoever
// releases it.
void TF_Faturamento::Q_PesagemAfterOpen(platform::db::Dataset& DataSet)
{
    FormataPesos(DataSet, {"QUANTIDADE_GANCHO", "QUANTIDADE_PALLET"}, "##,##0.000");
    FormataPesos(DataSet, {"QTDE_CAIXAS_ROMANEIO"}, "##,##0");
    FormataPesos(DataSet, {"PESO_LIQUIDO_PESAGEM", "TARA_PESAGEM", "PESO_BRUTO_PESAGEM"}, "###,###,##0");
    FormataPesos(DataSet,
                 {"PESO_LIQUIDO_ROMANEIO", "PESO_BRUTO_ROMANEIO", "DIFERENCA_PESO", "DIFERENCA_PESO_CAIXARIA",
                  "DIFERENCA_PESO_TENDAL"},
                 "###,###,##0.000");
}

// Follows the column aliases of AbrePesoRomaneios, so an alias renamed there has to be renamed
// here as well.
void TF_Faturamento::Q_PesoRomaneiosAfterOpen(platform::db::Dataset& DataSet)
{
    FormataPesos(DataSet, {"PESO_TOTAL_GANCHO", "PESO_TOTAL_PALLET"}, "##,##0.000");
    FormataPesos(DataSet, {"QUANTIDADE_EXPEDIDO"}, "##,##0");
    FormataPesos(DataSet, {"QUANTIDADE_PESO", "PESO_TOTAL_EXPEDIDO"}, "###,###,##0.000");
}

void TF_Faturamento::Q_PesoTipoFrotaAfterOpen(platform::db::Dataset& DataSet)
{
    FormataPesos(DataSet, {"PESO_MAXIMO_FROTA_BALANCAO", "PESO_MINIMO_FROTA_BALANCAO"}, "##,##0");
}

// No checks, slips, renumbering, dealer step, MDF-e or webhook: the package's statement
// commits by itself.
void TF_Faturamento::faturamentoAntecipado()
{
    if (!U_Faturamento::EscolheNotaAntecipada)
        throw std::runtime_error("O diálogo do Faturamento Antecipado não está disponível.");
    // No value means that the clerk left the choice, and the method returns without touching the
    // list. A value of 0 or less means that no note was given: it shows the error, skips the
    // package call and still reopens the list.
    const std::optional<double> nota = U_Faturamento::EscolheNotaAntecipada(*this);
    if (!nota)
        return;
    if (*nota <= 0) {
        MessageDlg("ATENÇÃO! Nota Fiscal Antecipada não informada. O Faturamento será abortado.", MsgDlgType::Error, mbOK);
    } else {
        Query bloco("Q_FaturamentoAntecipado", "Data_Base");
        bloco.SQL().Add("BEGIN ");
        bloco.SQL().Add("  TALVO_VEN.PKG_NOTA_SAIDA.FATURAMENTO_ANTECIPADO(:SEQUENCIAL_ROMANEIO, :NOTA_ANTECIPADA); ");
        bloco.SQL().Add("END; ");
        // The manifest comes from the current row, which b_faturarClick has positioned, so this
        // method must not be called with the cursor elsewhere.
        bloco.ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(Q_Romaneio.FieldByName("SEQUENCIAL_ROMANEIO").AsFloat());
        bloco.ParamByName("NOTA_ANTECIPADA").SetAsFloat(*nota);
        bloco.ExecSQL();
    }
    Q_Romaneio.Close();
    Q_Romaneio.Open();
}
