#include "billing/U_Faturamento_Faturar.h"

#include "billing/U_Faturamento.h"
#include "billing/U_VerificaPeso.h"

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

// Built before the initialiser of the unit that installs it (see the console's factories).
std::function<std::optional<double>(TF_Faturamento& Console)> EscolheNotaAntecipada __attribute__((init_priority(101)));

int FaturamentoAntecipadoContainer(double romaneio)
{
    Query consulta("Q_FaturamentoAntecipado", "Data_Base");
    consulta.SQL().Add("SELECT NVL(C.FATURAMENTO_ANTECIPADO, 0) FATURAMENTO_ANTECIPADO ");
    consulta.SQL().Add("  FROM TALVO_VEN.PEDIDO P, TALVO_VEN.CONTAINER C ");
    consulta.SQL().Add(" WHERE P.SEQUENCIAL_ROMANEIO = :ROMANEIO ");
    consulta.SQL().Add("   AND C.ID_CONTAINER = P.ID_CONTAINER ");
    consulta.ParamByName("ROMANEIO").SetAsFloat(romaneio);
    consulta.Open();
    return consulta.IsEmpty() ? 0 : consulta.FieldByName("FATURAMENTO_ANTECIPADO").AsInteger();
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
    bloco.SQL().Add("                           REG.NUMERO_NOTA || SUBSTR(NUMERO_TITULO, TALVO.POS(NUMERO_TITULO, '-')) ");
    bloco.SQL().Add("     WHERE SEQUENCIAL_TITULO_RECEBER IN (SELECT RT.SEQUENCIAL_TITULO_RECEBER ");
    bloco.SQL().Add("                                             FROM TALVO_FIN.RELACIONAMENTO_TITULO_RECEBER RT ");
    bloco.SQL().Add("                                            WHERE RT.SEQUENCIAL_NOTA_SAIDA = REG.SEQUENCIAL_NOTA_SAIDA) ");
    bloco.SQL().Add("       AND NUMERO_TITULO <> DECODE(VALOR, VALOR_ICMSST_ANTECIPADO, 'ICMS Antecipado / ', '') || ");
    bloco.SQL().Add("                           REG.NUMERO_NOTA || SUBSTR(NUMERO_TITULO, TALVO.POS(NUMERO_TITULO, '-')); ");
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

namespace {

using platform::db::Query;
using namespace platform::ui;

// The weighing of the manifest with the manifest's own shipped figures.
void AbrePesagem(Query& Q_Pesagem, double romaneio)
{
    Q_Pesagem.SQL().Add("SELECT P.ID_PESAGEM, ");
    Q_Pesagem.SQL().Add("       P.ID_PESAGEM || ' - ' || P.PLACA || ' - ' || TO_CHAR(P.DATA_CRIACAO, 'DD/MM/YYYY') PESAGEM, ");
    Q_Pesagem.SQL().Add("       TO_CHAR(P.DATA_CRIACAO, 'DD/MM/YYYY') DATA_PESAGEM, ");
    Q_Pesagem.SQL().Add("       NVL(P.PESO_BRUTO, 0) - NVL(P.TARA, 0) PESO_LIQUIDO_PESAGEM, ");
    Q_Pesagem.SQL().Add("       P.TARA TARA_PESAGEM, P.PESO_BRUTO PESO_BRUTO_PESAGEM, ");
    Q_Pesagem.SQL().Add("       R.SEQUENCIAL_ROMANEIO || ' - ' || TO_CHAR(R.DATA_SAIDA, 'DD/MM/YYYY') ROMANEIO, ");
    Q_Pesagem.SQL().Add("       NVL(SUM(I.QUANTIDADE_PESO), 0) PESO_LIQUIDO_ROMANEIO, ");
    Q_Pesagem.SQL().Add("       NVL(SUM(I.QUANTIDADE_EXPEDIDO), 0) QTDE_CAIXAS_ROMANEIO, ");
    Q_Pesagem.SQL().Add("       NVL(SUM(I.QUANTIDADE_PESO_BRUTO), 0) PESO_BRUTO_ROMANEIO, ");
    Q_Pesagem.SQL().Add("       0 QUANTIDADE_GANCHO, 0 QUANTIDADE_PALLET, R.DIFERENCA_PESO, ");
    Q_Pesagem.SQL().Add("       0 DIFERENCA_PESO_CAIXARIA, 0 DIFERENCA_PESO_TENDAL, 0 PESAGEM_LOCAL_EMBARQUE ");
    Q_Pesagem.SQL().Add("  FROM TALVO_VEN.ROMANEIO R ");
    Q_Pesagem.SQL().Add("  JOIN TALVO_PEC.PESAGEM P ON P.ID_PESAGEM = R.ID_PESAGEM ");
    Q_Pesagem.SQL().Add("  LEFT JOIN TALVO_VEN.PEDIDO PE ON PE.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO ");
    Q_Pesagem.SQL().Add("  LEFT JOIN TALVO_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_PEDIDO = PE.SEQUENCIAL_PEDIDO ");
    Q_Pesagem.SQL().Add(" WHERE R.SEQUENCIAL_ROMANEIO = :ROMANEIO ");
    Q_Pesagem.SQL().Add(" GROUP BY P.ID_PESAGEM, P.PLACA, P.DATA_CRIACAO, P.PESO_BRUTO, P.TARA, R.SEQUENCIAL_ROMANEIO, ");
    Q_Pesagem.SQL().Add("          R.DATA_SAIDA, R.DIFERENCA_PESO ");
    Q_Pesagem.ParamByName("ROMANEIO").SetAsFloat(romaneio);
    Q_Pesagem.Open();
}

// The shipped weights of every manifest of the weighing, masters and children together.
void AbrePesoRomaneios(Query& Q_PesoRomaneios, double idPesagem)
{
    Q_PesoRomaneios.SQL().Add("SELECT NVL(SUM(I.QUANTIDADE_PESO), 0) QUANTIDADE_PESO, 0 PESO_TOTAL_GANCHO, ");
    Q_PesoRomaneios.SQL().Add("       NVL(SUM(I.QUANTIDADE_EXPEDIDO), 0) QUANTIDADE_EXPEDIDO, 0 PESO_TOTAL_PALLET, ");
    Q_PesoRomaneios.SQL().Add("       NVL(SUM(I.QUANTIDADE_PESO_BRUTO), 0) PESO_TOTAL_EXPEDIDO, ");
    Q_PesoRomaneios.SQL().Add("       SUBSTR(TALVO_VEN.CONCATENA_ROMANEIO(:ID_PESAGEM), 1, 200) ROMANEIO ");
    Q_PesoRomaneios.SQL().Add("  FROM TALVO_VEN.ROMANEIO R, TALVO_VEN.PEDIDO P, TALVO_VEN.ITEM_PEDIDO I ");
    Q_PesoRomaneios.SQL().Add(" WHERE (R.ID_PESAGEM = :ID_PESAGEM ");
    Q_PesoRomaneios.SQL().Add("        OR R.SEQUENCIAL_ROMANEIO_MESTRE IN (SELECT M.SEQUENCIAL_ROMANEIO FROM TALVO_VEN.ROMANEIO M ");
    Q_PesoRomaneios.SQL().Add("                                             WHERE M.ID_PESAGEM = :ID_PESAGEM)) ");
    Q_PesoRomaneios.SQL().Add("   AND P.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO ");
    Q_PesoRomaneios.SQL().Add("   AND I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO ");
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

[[noreturn]] void Recusa(const std::string& mensagem, MsgDlgType tipo)
{
    MessageDlg(mensagem, tipo, mbOK);
    platform::db::Abort();
}

}

void TF_Faturamento::b_faturarClick(Component*)
{
    const int selecionados = ContaRomaneiosSelecionados();
    if (selecionados == 0)
        Recusa("Não foi selecionado um romaneio para gerar as notas fiscais.", MsgDlgType::Warning);
    if (selecionados > 1)
        Recusa("É permitido selecionar apenas 1 romaneio para gerar as notas fiscais.", MsgDlgType::Warning);
    double romaneio = 0;
    for (Q_Romaneio.First(); !Q_Romaneio.Eof() && romaneio == 0; Q_Romaneio.Next())
        if (Q_Romaneio.FieldByName("SELECAO_EDOC").AsInteger() == 1)
            romaneio = Q_Romaneio.FieldByName("SEQUENCIAL_ROMANEIO").AsFloat();
    if (romaneio == 0 || !Q_Romaneio.Locate("SEQUENCIAL_ROMANEIO", platform::text::Variant(romaneio)))
        return;
    forma_faturamento = U_TALVO::LeConfiguracao("forma_faturamento").AsString();
    if (b_faturar->Caption == "&Faturar") {
        if (Q_Romaneio.FieldByName("TIPO_ROMANEIO").AsString() != "A")
            Recusa("Para faturar o Romaneio deve estar com a situação \"Apto a Faturar\".", MsgDlgType::Warning);
        if (FparametroControleDataFaturamento == 1)
            ValidaDataFaturamento();
        if (U_Faturamento::FaturamentoAntecipadoContainer(romaneio) != 0)
            faturamentoAntecipado();
        else
            faturar();
    }
    if (pesquisaAutomatica() != 1)
        ReabreRomaneios(romaneio);
    else
        Timer1->SetEnabled(true);
}

void TF_Faturamento::faturar()
{
    Timer1->SetEnabled(false);
    if (b_faturar->Caption != "&Faturar")
        return;
    const double romaneio = Q_Romaneio.FieldByName("SEQUENCIAL_ROMANEIO").AsFloat();
    const double idPesagem = Q_Romaneio.FieldByName("ID_PESAGEM").AsFloat();
    Query Q_Pesagem("Q_Pesagem", "Data_Base");
    Query Q_PesoRomaneios("Q_PesoRomaneios", "Data_Base");
    Query Q_LimitesFrota("Q_LimitesFrota", "Data_Base");
    if (idPesagem != 0)
        AbrePesagem(Q_Pesagem, romaneio);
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
        const double diferenca = Q_Pesagem.FieldByName("PESO_LIQUIDO_PESAGEM").AsFloat() -
                                 Q_PesoRomaneios.FieldByName("PESO_TOTAL_EXPEDIDO").AsFloat();
        U_Faturamento::GravaDiferencaPeso(
            U_Faturamento::DiferencaPesoRegistrada(diferenca, U_Faturamento::LimitesBalancao(parametros, frota)), idPesagem);
    }
    if (PesoALiberar(romaneio)) {
        const Owned<TF_VerificaPeso> verifica(Create<TF_VerificaPeso>(this));
        verifica->Q_Pesagem = &Q_Pesagem;
        verifica->Q_PesoRomaneios = &Q_PesoRomaneios;
        verifica->Q_LimitesFrota = &Q_LimitesFrota;
        verifica->limitesParametros = parametros;
        verifica->codigoEmpresa = Q_Romaneio.FieldByName("CODIGO_EMPRESA").AsFloat();
        if (verifica->ShowModal() != mrOk)
            platform::db::Abort();
    }
    if (TodosPedidosPendentes(romaneio)) {
        MessageDlg("Todos os pedidos deste romaneio estão com a situação Pendente. \r\nPara faturar é necessário que "
                   "haja pelo menos um pedido Aprovado.",
                   MsgDlgType::Warning, mbOK);
        return;
    }
    if (MessageDlg("Confirma a geração do Faturamento ?", MsgDlgType::Information, mbYesNo) != mrYes)
        return;
    const double empresaRomaneio = Q_Romaneio.FieldByName("CODIGO_EMPRESA").AsFloat();
    U_Faturamento::DadosFaturamento dados;
    dados.romaneio = romaneio;
    dados.codigoEmpresa = empresaRomaneio;
    dados.ramoAtividade = U_TALVO::RamoAtividadeEmpresa(empresaRomaneio);
    dados.dataFaturamento =
        FparametroControleDataFaturamento == 1 ? edtDataFaturamentoControle->Date() : edtDataFaturamento->Date();
    dados.incluirLinhaDigitavel = Q_Parametros.FieldByName("INCLUIR_LINHA_DIGITAVEL_DANFE").AsInteger() == 1;
    dados.quantidadeBoletos = Q_Romaneio.FieldByName("QUANTIDADE_BOLETOS").AsFloat();
    U_Faturamento::faturarTransacao(dados, LblMensagem);
    Q_Romaneio.Close();
    Q_Romaneio.Open();
    Q_Romaneio.First();
}

// No checks, slips, renumbering, dealer step, MDF-e or webhook: the package's statement
// commits by itself.
void TF_Faturamento::faturamentoAntecipado()
{
    if (!U_Faturamento::EscolheNotaAntecipada)
        throw std::runtime_error("O diálogo do Faturamento Antecipado não está disponível.");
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
        bloco.ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(Q_Romaneio.FieldByName("SEQUENCIAL_ROMANEIO").AsFloat());
        bloco.ParamByName("NOTA_ANTECIPADA").SetAsFloat(*nota);
        bloco.ExecSQL();
    }
    Q_Romaneio.Close();
    Q_Romaneio.Open();
}
