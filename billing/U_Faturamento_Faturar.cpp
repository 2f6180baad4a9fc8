#include "billing/U_Faturamento_Faturar.h"

#include "core/U_DataModule_Library.h"
#include "core/U_TALVO.h"
#include "core/U_TALVO_Utilitarios.h"
#include "core/U_TALVO_Validacoes.h"
#include "integrations/U_Reclassificacao.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"

#include <stdexcept>

namespace U_Faturamento {

LimitesPeso LimitesBalancao(const LimitesPeso& parametros, const std::optional<LimitesPeso>& frota)
{
    if (frota && frota->maximo > 0 && frota->minimo > 0)
        return *frota;
    return parametros;
}

double DiferencaPesoRegistrada(double diferenca, const LimitesPeso& limites)
{
    if (diferenca > limites.maximo || diferenca < -limites.minimo)
        return diferenca;
    return 0;
}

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
    grava.SQL().Add("  COMMIT; ");
    grava.SQL().Add("END; ");
    grava.ParamByName("DIFERENCA").SetAsFloat(diferenca);
    grava.ParamByName("ID_PESAGEM").SetAsFloat(id_pesagem);
    grava.ExecSQL();
}

}

namespace U_Faturamento {

namespace {

using platform::db::Query;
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
    bloco.ParamByName("seq_romaneio").SetAsFloat(dados.romaneio);
    if (comData && FaturaComFilhos(dados.ramoAtividade))
        bloco.ParamByName("data").SetAsDateTime(dados.dataFaturamento);
    bloco.ExecSQL();
}

void Mensagem(platform::ui::Label* LblMensagem, const std::string& texto)
{
    LblMensagem->Caption = texto;
    platform::ui::App().ProcessMessages();
}

// The notes' NF-e ids under key 7 and their ids under key 9, for the slip dialog; both
// keys are cleared again whatever happens.
void GeraBoletosFaturamento(double romaneio)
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

bool FaturaComFilhos(const std::string& ramoAtividade)
{
    return ramoAtividade == "FRIG" || ramoAtividade == "SOAP";
}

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

void AtualizaNumeroTitulos(double romaneio)
{
    Query bloco("Q_Atualiza_Nr_Titulo", "Data_Base");
    bloco.SQL().Add("BEGIN ");
    bloco.SQL().Add("  FOR REG IN (SELECT NS.SEQUENCIAL_NOTA_SAIDA, NS.NUMERO_NOTA ");
    bloco.SQL().Add("                FROM TALVO_MAT.NOTA_SAIDA NS, ");
    bloco.SQL().Add("                     TALVO_VEN.ROMANEIO R, ");
    bloco.SQL().Add("                     TALVO_FIS.EMPRESA E, ");
    bloco.SQL().Add("                     TALVO_VEN.PEDIDO P, ");
    bloco.SQL().Add("                     TALVO_VEN.CATEGORIA_PEDIDO CP ");
    bloco.SQL().Add("               WHERE R.SEQUENCIAL_ROMANEIO = NS.SEQUENCIAL_ROMANEIO ");
    bloco.SQL().Add("                 AND NVL(R.SEQUENCIAL_ROMANEIO_MESTRE, R.SEQUENCIAL_ROMANEIO) = :ROMANEIO ");
    bloco.SQL().Add("                 AND NVL(NS.SITUACAO, 'X') <> 'I' ");
    bloco.SQL().Add("                 AND E.CODIGO_EMPRESA = NS.CODIGO_EMPRESA ");
    bloco.SQL().Add("                 AND E.IDENTIFICACAO_AMBIENTE_NFE = 1 ");
    bloco.SQL().Add("                 AND P.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO ");
    bloco.SQL().Add("                 AND CP.SEQUENCIAL_CATEGORIA_PEDIDO = P.SEQUENCIAL_CATEGORIA_PEDIDO ");
    bloco.SQL().Add("                 AND NVL(CP.GERA_DOC_SEM_VALIDADE_FISCAL, 0) = 0 ");
    bloco.SQL().Add("                 AND NOT EXISTS (SELECT 1 ");
    bloco.SQL().Add("                                   FROM TALVO_MAT.ARQUIVO_TEXTO_NFE A ");
    bloco.SQL().Add("                                  WHERE A.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA)) LOOP ");
    bloco.SQL().Add("    UPDATE TALVO_FIN.TITULO_RECEBER ");
    bloco.SQL().Add("       SET NUMERO_TITULO = DECODE(VALOR, VALOR_ICMSST_ANTECIPADO, 'ICMS Antecipado / ', '') || ");
    bloco.SQL().Add("                           REG.NUMERO_NOTA || SUBSTR(NUMERO_TITULO, TALVO.POS('-', NUMERO_TITULO)) ");
    bloco.SQL().Add("     WHERE SEQUENCIAL_TITULO_RECEBER IN (SELECT RT.SEQUENCIAL_TITULO_RECEBER ");
    bloco.SQL().Add("                                             FROM TALVO_FIN.RELACIONAMENTO_TITULO_RECEBER RT ");
    bloco.SQL().Add("                                            WHERE RT.SEQUENCIAL_NOTA_SAIDA = REG.SEQUENCIAL_NOTA_SAIDA) ");
    bloco.SQL().Add("       AND NUMERO_TITULO <> DECODE(VALOR, VALOR_ICMSST_ANTECIPADO, 'ICMS Antecipado / ', '') || ");
    bloco.SQL().Add("                           REG.NUMERO_NOTA || SUBSTR(NUMERO_TITULO, TALVO.POS('-', NUMERO_TITULO)); ");
    bloco.SQL().Add("  END LOOP; ");
    bloco.SQL().Add("END; ");
    bloco.ParamByName("ROMANEIO").SetAsFloat(romaneio);
    bloco.ExecSQL();
}

bool GeraMDFeAutomatico(double empresa)
{
    Query consulta("Q_GeraMDFeAutomatico", "Data_Base");
    consulta.SQL().Add("SELECT NVL(T.GERA_MDFE_AUTOMATICO, 0) GERA_MDFE_AUTOMATICO ");
    consulta.SQL().Add("  FROM TALVO_VEN.TRANSPORTADORA T, TALVO_FIS.EMPRESA E ");
    consulta.SQL().Add(" WHERE E.CODIGO_EMPRESA = :EMPRESA ");
    consulta.SQL().Add("   AND T.CGC = E.CGC ");
    consulta.ParamByName("EMPRESA").SetAsFloat(empresa);
    consulta.Open();
    return !consulta.IsEmpty() && consulta.FieldByName("GERA_MDFE_AUTOMATICO").AsInteger() == 1;
}

bool RomaneioPossuiReclassificacao(double romaneio)
{
    Query consulta("Q_RomaneioPossuiReclassificacao", "Data_Base");
    consulta.SQL().Add("SELECT COUNT(*) QUANTIDADE ");
    consulta.SQL().Add("  FROM TALVO_MAT.RECLASSIFICACAO R ");
    consulta.SQL().Add(" WHERE R.ID_RECLASSIFICACAO = :ROMANEIO ");
    consulta.SQL().Add("   AND R.TIPO = 'FAT' ");
    consulta.ParamByName("ROMANEIO").SetAsFloat(romaneio);
    consulta.Open();
    return consulta.FieldByName("QUANTIDADE").AsInteger() > 0;
}

void EnviaReclassificacao(const std::string& romaneio, const std::string& operacao)
{
    try {
        if (!RomaneioPossuiReclassificacao(U_TALVO::TextoParaNumero(romaneio, 0)) ||
            !U_TALVO::RecursoIntegracaoConfigurado("CorvinelWebhooks", "Reclassificacao"))
            return;
        const std::string resposta = TReclassificacao().Post_Reclassificacao(romaneio, operacao, "FAT", "N");
        if (resposta != "OK")
            throw std::runtime_error(resposta);
    } catch (const std::exception& erro) {
        throw std::runtime_error(std::string("Erro ao comunicar com o WebHooks ") + '\r' + erro.what());
    }
}

void faturarTransacao(const DadosFaturamento& dados, platform::ui::Label* LblMensagem)
{
    platform::db::Transaction transacao(DataModule_Library->Database1);
    LblMensagem->Visible = dados.incluirLinhaDigitavel;
    Mensagem(LblMensagem, "Gerando o Faturamento...");
    ExecutaPorRomaneio(dados, "TALVO_VEN.PKG_NOTA_SAIDA.FATURAMENTO(:seq_romaneio);",
                       "TALVO_VEN.PKG_NOTA_SAIDA.FATURAMENTO(REG.SEQUENCIAL_ROMANEIO, :data);", true);
    if (QuantidadeContasRemessa(dados.romaneio) <= 0 && dados.incluirLinhaDigitavel && dados.quantidadeBoletos > 0) {
        const std::string romaneio = platform::text::FloatToStr(dados.romaneio);
        Mensagem(LblMensagem, "Atualizando Linha Digitável...");
        Mensagem(LblMensagem, "Gerando Boleto para os Títulos do Romaneio " + romaneio + " ...");
        GeraBoletosFaturamento(dados.romaneio);
        AtualizaLinhaDigitavel(dados);
        // As on the server, the steps after that commit form a transaction again, which an
        // error rolls back.
        if (!DataModule_Library->Database1.InTransaction())
            DataModule_Library->Database1.StartTransaction();
    }
    AtualizaNumeroTitulos(dados.romaneio);
    if (GeraMDFeAutomatico(dados.codigoEmpresa))
        ExecutaPorRomaneio(dados, "TALVO_FIS.PKG_MDFE.FATURAR_MDFE_ROMANEIO(:seq_romaneio, 1);",
                           "TALVO_FIS.PKG_MDFE.FATURAR_MDFE_ROMANEIO(REG.SEQUENCIAL_ROMANEIO, 1);", false);
    EnviaReclassificacao(platform::text::FloatToStr(dados.romaneio), "I");
    transacao.Commit();
    Mensagem(LblMensagem, "Processamento Concluído!");
    platform::ui::MessageDlg("Processamento Concluído!", platform::ui::MsgDlgType::Information, platform::ui::mbOK);
    LblMensagem->Visible = false;
}

}
