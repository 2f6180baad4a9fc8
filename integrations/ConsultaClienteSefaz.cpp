/*
 * Checks the customers of one shipping manifest against the taxpayer registry and shows the
 * outcome in a modal window. gerenciaConsultaClienteSefaz first asks the database whether the
 * check applies; if so, showing the window clears the old result and its activation starts the
 * run. The run reads one row per order and customer kind, settles blocked customers and
 * non-companies locally, and sends the rest to F_SEFAZ. Each registry answer becomes an occurrence
 * record, a state on the order and a coloured line. The caller reads the outcome from bloqueado,
 * sMsg and qtdeNaoConsultado after the window closes, while gemeo_ supplies what differs between
 * the two uses.
 */
#include "integrations/ConsultaClienteSefaz.h"

#include "integrations/U_ExpedicaoLogin.h"

#include "core/U_Login_Confirmacao.h"
#include "core/U_TALVO.h"
#include "platform/db/Errors.h"
#include "platform/text/DateFormat.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"

using namespace platform::ui;
using platform::db::Query;

namespace {

// Colour values hold blue, green and red from the high byte to the low one, so 0x0000FF is pure
// red.
constexpr TColor kVerde = 0x008000;
constexpr TColor kVermelho = 0x0000FF;
// The columns are 8, 31, 17 and 12 characters wide. Every result line built below, including the
// texts supplied through gemeo_, has to fill the same widths or the table loses its alignment in
// the fixed-pitch font.
const char* const kSeparador = "+--------+-------------------------------+-----------------+------------+";
const char* const kCabecalho = "| PEDIDO | CLIENTE                       | SITUAÇÃO SEFAZ  |  BLOQUEADO |";

// Turns each kind of line break into CR LF. A CR directly followed by LF is dropped and the LF
// then writes the pair, so an existing CR LF is not doubled: "a\r\nb\rc\n" becomes
// "a\r\nb\r\nc\r\n".
std::string QuebrasCRLF(const std::string& texto)
{
    std::string saida;
    for (size_t i = 0; i < texto.size(); ++i) {
        if (texto[i] == '\r' && i + 1 < texto.size() && texto[i + 1] == '\n')
            continue;
        if (texto[i] == '\r' || texto[i] == '\n')
            saida += "\r\n";
        else
            saida += texto[i];
    }
    return saida;
}

}

TConsultaClienteSefaz::TConsultaClienteSefaz(Component* AOwner, std::string AName, TGemeoConsultaSefaz Gemeo)
    : TF_Single_Form5(AOwner, std::move(AName)), gemeo_(std::move(Gemeo))
{
    Caption = "Consulta Cliente Sefaz";
    BorderStyle = platform::ui::BorderStyle::Dialog;
    Position = FormPosition::ScreenCenter;
    Width = 640;
    Height = 400;
    pnlTop = new Panel(this, "pnlTop", this);
    pnlTop->Align = AlignMode::Top;
    pnlTop->Height = 48;
    lblConsultandoRomaneio = new Label(this, "lblConsultandoRomaneio", pnlTop);
    lblConsultandoRomaneio->Caption = "Consultando Romaneio...";
    lblConsultandoRomaneio->Font.Color = clNavy;
    lblConsultandoRomaneio->Font.Bold = true;
    lblConsultandoRomaneio->Left = 8;
    lblConsultandoRomaneio->Top = 6;
    lblConsultandoRomaneio->Width = 400;
    lblConsultandoRomaneio->Height = 16;
    barraProgressoConsulta = new ProgressBar(this, "barraProgressoConsulta", pnlTop);
    barraProgressoConsulta->Left = 8;
    barraProgressoConsulta->Top = 24;
    barraProgressoConsulta->Width = 600;
    barraProgressoConsulta->Height = 16;
    pnlCenter = new Panel(this, "pnlCenter", this);
    pnlCenter->Align = AlignMode::Client;
    redtResultado = new RichEdit(this, "redtResultado", pnlCenter);
    redtResultado->Align = AlignMode::Client;
    redtResultado->ReadOnly = true;
    redtResultado->Font.Name = "Lucida Console";
    // One registry client serves all rows of a run, so its answer must be read before the next
    // row's query replaces it.
    F_SEFAZ = new TF_SEFAZ(this);
    // The run hangs on activation rather than on show, so that FormShow has already emptied the
    // log and the progress bar when the first line is written.
    OnActivate = [this](Component* Sender) { FormActivate(Sender); };
}

// Blocks until the user closes the window when the check applies. Otherwise it clears the block
// flag and the count itself, because the run that normally resets them does not happen and values
// from an earlier manifest would remain.
void TConsultaClienteSefaz::gerenciaConsultaClienteSefaz(double romaneio)
{
    romaneioConsulta = romaneio;
    if (romaneioExigeConsulta(romaneio)) {
        ShowModal();
        return;
    }
    bloqueado = false;
    qtdeNaoConsultado = 0;
}

void TConsultaClienteSefaz::FormShow(Component* Sender)
{
    TF_Single_Form5::FormShow(Sender);
    limpaResultado();
}

void TConsultaClienteSefaz::FormActivate(Component*)
{
    executaConsultaSefaz();
}

void TConsultaClienteSefaz::executaConsultaSefaz()
{
    consultaClientesRomaneio(romaneioConsulta);
}

// Adds up the consultation flags of the categories of the manifest's orders, an empty flag
// counting as 1. One order that needs the check is enough: flags 0, empty and 0 give 0 + 1 + 0 =
// 1, so the answer is true; only zeros give false.
bool TConsultaClienteSefaz::romaneioExigeConsulta(double romaneio)
{
    Query consulta("Q_RomaneioExigeConsulta", "Data_Base");
    consulta.SQL().Add("SELECT /*PRG #9001*/ SUM(NVL(CP.CONSULTA_SIT_CLIENTE_SEFAZ, 1)) CONSULTA ");
    consulta.SQL().Add("  FROM TALVO_VEN.PEDIDO P, TALVO_VEN.CATEGORIA_PEDIDO CP ");
    consulta.SQL().Add(" WHERE P.SEQUENCIAL_ROMANEIO = :ROMANEIO ");
    consulta.SQL().Add("   AND CP.SEQUENCIAL_CATEGORIA_PEDIDO = P.SEQUENCIAL_CATEGORIA_PEDIDO ");
    consulta.ParamByName("ROMANEIO").SetAsFloat(romaneio);
    consulta.Open();
    return consulta.FieldByName("CONSULTA").AsFloat() > 0;
}

void TConsultaClienteSefaz::limpaResultado()
{
    barraProgressoConsulta->Position = 0;
    lblConsultandoRomaneio->Caption = "";
    redtResultado->Clear();
}

void TConsultaClienteSefaz::adicionaLinhaResultado(const std::string& Texto, TColor Cor, bool Negrito)
{
    redtResultado->AddLine(Texto, Cor, Negrito);
}

// The newest history row decides, and rows of the same date are ordered by their id, highest
// first. Only the first record is read. A customer without any history gets "N", which the caller
// treats as not blocked.
std::string TConsultaClienteSefaz::situacaoBloqueioCliente(double cliente)
{
    Query consulta("Q_SituacaoBloqueioCliente", "Data_Base");
    consulta.SQL().Add("SELECT /*PRG #9001*/ H.TIPO ");
    consulta.SQL().Add("  FROM TALVO_FIN.HISTORICO_BLOQUEIO_CLIENTE H ");
    consulta.SQL().Add(" WHERE H.CODIGO_CLIENTE = :CLIENTE ");
    consulta.SQL().Add(" ORDER BY H.DATA DESC, H.ID_HISTORICO_BLOQUEIO DESC ");
    consulta.ParamByName("CLIENTE").SetAsFloat(cliente);
    consulta.Open();
    return consulta.IsEmpty() ? "N" : consulta.FieldByName("TIPO").AsString();
}

void TConsultaClienteSefaz::gravaOcorrenciaCliente(const std::string& CNPJ, const std::string& Historico,
                                                   const std::string& TipoConsulta, const std::string& Resposta,
                                                   double cliente)
{
    Query grava("Q_GravaOcorrenciaCliente", "Data_Base");
    grava.SQL().Add("INSERT /*PRG #9001*/ INTO TALVO_FIN.OCORRENCIA_CLIENTE ");
    grava.SQL().Add("  (SEQUENCIAL_OCORRENCIA_CLIENTE, CODIGO_CLIENTE, DATA, TIPO_CONSULTA, TIPO_OCORRENCIA, ");
    grava.SQL().Add("   HISTORICO, DATA_CRIACAO, USUARIO, ARQUIVO, NOME_ARQUIVO) ");
    grava.SQL().Add("VALUES ");
    grava.SQL().Add("  (TALVO_FIN.SQ_OCORRENCIA_CLIENTE.NEXTVAL, :CODIGO_CLIENTE, SYSDATE, :TIPO_CONSULTA, 0, ");
    grava.SQL().Add("   :HISTORICO, SYSDATE, USER, :ARQUIVO, :NOME_ARQUIVO) ");
    grava.ParamByName("CODIGO_CLIENTE").SetAsFloat(cliente);
    grava.ParamByName("TIPO_CONSULTA").SetAsString(TipoConsulta);
    grava.ParamByName("HISTORICO").SetAsString(Historico);
    grava.ParamByName("ARQUIVO").SetAsString(QuebrasCRLF(Resposta));
    // The file name is the CNPJ followed by day, month and four-digit year, and stays empty when
    // there was no answer to store. Its date comes from the application's clock, whereas the DATA
    // column uses the database's SYSDATE, so the two can differ around midnight.
    grava.ParamByName("NOME_ARQUIVO")
        .SetAsString(Resposta.empty() ? ""
                                      : CNPJ + platform::text::FormatDateTime("ddmmyyyy", platform::text::Now()) + ".xml");
    grava.ExecSQL();
}

// Appends to the history instead of changing a customer record. As the newest row, its type 'B' is
// what situacaoBloqueioCliente finds next, so a later row for the same customer is reported as
// blocked without another registry query.
void TConsultaClienteSefaz::gravaBloqueioCliente(double cliente)
{
    Query grava("Q_GravaBloqueioCliente", "Data_Base");
    grava.SQL().Add("INSERT /*PRG #9001*/ INTO TALVO_FIN.HISTORICO_BLOQUEIO_CLIENTE ");
    grava.SQL().Add("  (ID_HISTORICO_BLOQUEIO, DATA, MOTIVO, TIPO, CODIGO_CLIENTE, USUARIO, TIPO_MOTIVO) ");
    grava.SQL().Add("VALUES ");
    grava.SQL().Add("  (TALVO_FIN.SQ_HISTORICO_BLOQUEIO_CLIENTE.NEXTVAL, SYSDATE, 'NEGATIVADO - INATIVO NA SEFAZ', 'B', ");
    grava.SQL().Add("   :CODIGO_CLIENTE, USER, 7) ");
    grava.ParamByName("CODIGO_CLIENTE").SetAsFloat(cliente);
    grava.ExecSQL();
}

// Kind 1 is the order's own customer, kind 2 its remittance customer.
void TConsultaClienteSefaz::atualizaSituacaoSefazPedido(const std::string& Situacao, int TipoConsulta, double pedido)
{
    // A column name cannot be a bound parameter, so it is joined into the SQL text and must name
    // an existing column of PEDIDO. Any kind other than 1 falls to the remittance column.
    const std::string coluna = TipoConsulta == 1 ? gemeo_.ColunaSituacaoPedido : "SITUACAO_SEFAZ_REMESSA";
    Query grava("Q_AtualizaSituacaoSefazPedido", "Data_Base");
    grava.SQL().Add("UPDATE /*PRG #9001*/ TALVO_VEN.PEDIDO ");
    grava.SQL().Add("   SET " + coluna + " = :SITUACAO ");
    grava.SQL().Add(" WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO ");
    grava.ParamByName("SITUACAO").SetAsString(Situacao);
    grava.ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(pedido);
    grava.ExecSQL();
}

void TConsultaClienteSefaz::consultaClientesRomaneio(double romaneio)
{
    bloqueado = false;
    qtdeNaoConsultado = 0;
    sMsg.clear();
    // With child manifests, a manifest counts under its master, or under itself if it has none:
    // asking for 100 finds 100 and its children 101 and 102, but asking for 101 finds nothing,
    // since it counts under 100. Without them, a manifest whose place is 'M' yields only its
    // orders with place 'L', and one with another place yields all its orders. An empty place on
    // the manifest matches neither side.
    const std::string filtro =
        gemeo_.RomaneiosFilhos
            ? "   AND NVL(R.SEQUENCIAL_ROMANEIO_MESTRE, R.SEQUENCIAL_ROMANEIO) = :ROMANEIO "
            : "   AND R.SEQUENCIAL_ROMANEIO = :ROMANEIO "
              "   AND ((R.LOCAL_EXPEDICAO = 'M' AND P.LOCAL_EXPEDICAO = 'L') OR R.LOCAL_EXPEDICAO <> 'M') ";
    Query linhas("Q_ClientesRomaneio", "Data_Base");
    // Builds two halves of one query, own customers and remittance customers, with the same
    // columns so that UNION can join them. TIPO_CONSULTA keeps the halves apart: an order whose
    // two customers are the same still gives two rows, each updating its own state column.
    for (const char* tipo : {"1", "2"}) {
        const bool remessa = std::string(tipo) == "2";
        linhas.SQL().Add(std::string(remessa ? "UNION " : "") + "SELECT /*PRG #9001*/ P.SEQUENCIAL_PEDIDO, " + tipo +
                         " TIPO_CONSULTA, P.CODIGO_EMPRESA, ");
        linhas.SQL().Add("       C.CODIGO_CLIENTE, C.CGC, C.UF, C.TIPO_PESSOA, NVL(C.NOME_FANTAZIA, ' ') NOME_FANTAZIA ");
        linhas.SQL().Add("  FROM TALVO_FIN.CLIENTE C, TALVO_VEN.PEDIDO P, TALVO_VEN.ROMANEIO R, TALVO_VEN.CATEGORIA_PEDIDO CP ");
        linhas.SQL().Add(" WHERE R.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO ");
        linhas.SQL().Add(filtro);
        linhas.SQL().Add("   AND CP.SEQUENCIAL_CATEGORIA_PEDIDO = P.SEQUENCIAL_CATEGORIA_PEDIDO ");
        if (remessa) {
            // An empty flag takes the bound value, so RemessaVaziaConsulta alone decides whether
            // such categories are included.
            linhas.SQL().Add("   AND NVL(CP.GERAR_NOTA_REMESSA, :REMESSA_VAZIA) = 1 ");
            linhas.SQL().Add("   AND P.CODIGO_CLIENTE_REMESSA IS NOT NULL ");
            linhas.SQL().Add("   AND C.CODIGO_CLIENTE = P.CODIGO_CLIENTE_REMESSA ");
        } else {
            linhas.SQL().Add("   AND NVL(CP.CONSULTA_SIT_CLIENTE_SEFAZ, 1) = 1 ");
            linhas.SQL().Add("   AND C.CODIGO_CLIENTE = P.CODIGO_CLIENTE ");
        }
    }
    // The manifest parameter occurs in both halves of the query but is bound once, by name.
    linhas.ParamByName("ROMANEIO").SetAsFloat(romaneio);
    linhas.ParamByName("REMESSA_VAZIA").SetAsInteger(gemeo_.RemessaVaziaConsulta ? 1 : 0);
    linhas.Open();
    if (linhas.IsEmpty()) {
        adicionaLinhaResultado("NÃO EXISTEM PEDIDOS PARA CONSULTAR", clBlack);
        return;
    }
    barraProgressoConsulta->Max = linhas.RecordCount();
    lblConsultandoRomaneio->Caption = "Consultando o Romaneio... " + platform::text::FloatToStr(romaneio);
    adicionaLinhaResultado(kSeparador, clBlack);
    adicionaLinhaResultado(kCabecalho, clBlack);
    adicionaLinhaResultado(kSeparador, clBlack);
    for (linhas.First(); !linhas.Eof(); linhas.Next()) {
        barraProgressoConsulta->Position = barraProgressoConsulta->Position + 1;
        const double cliente = linhas.FieldByName("CODIGO_CLIENTE").AsFloat();
        const std::string nome =
            platform::text::PadRight(platform::text::LeftStr(linhas.FieldByName("NOME_FANTAZIA").AsString(), 22), 22);
        // The customer cell is 8 characters of code, a dash and 22 of name, which gives the 31 of
        // the heading. Longer names are cut before padding.
        const std::string inicio =
            "|" + platform::text::PadLeft(platform::text::FloatToStr(linhas.FieldByName("SEQUENCIAL_PEDIDO").AsFloat()), 8) +
            "|" + platform::text::PadLeft(platform::text::FloatToStr(cliente), 8) + "-" + nome + "|";
        // The block is looked up per row, not in the main query, so that blocks written earlier in
        // this same run count too. A blocked customer is neither queried nor has its order's state
        // changed.
        if (situacaoBloqueioCliente(cliente) == "B") {
            adicionaLinhaResultado(inicio + " NAO CONSULTADO  |     SIM    |", kVermelho);
            bloqueado = true;
            // Codes are separated by a carriage return, with none before the first, as in
            // "10\r25". A customer blocked on several rows is listed once for each.
            sMsg += (sMsg.empty() ? "" : "\r") + platform::text::FloatToStr(cliente);
        } else if (linhas.FieldByName("TIPO_PESSOA").AsString() != "J") {
            // Customers that are not companies are marked "H" on the order without asking the
            // registry, and no occurrence is recorded for them.
            atualizaSituacaoSefazPedido("H", linhas.FieldByName("TIPO_CONSULTA").AsInteger(),
                                        linhas.FieldByName("SEQUENCIAL_PEDIDO").AsFloat());
            adicionaLinhaResultado(inicio + gemeo_.LinhaPessoa, kVerde);
        } else {
            consultaClienteEmpresa(linhas, inicio);
        }
    }
    adicionaLinhaResultado(kSeparador, clBlack);
}

// A failure of the query or of its writes is reported on the line and the next row is checked.
void TConsultaClienteSefaz::consultaClienteEmpresa(Query& Linhas, const std::string& Inicio)
{
    const double cliente = Linhas.FieldByName("CODIGO_CLIENTE").AsFloat();
    const double pedido = Linhas.FieldByName("SEQUENCIAL_PEDIDO").AsFloat();
    const int tipo = Linhas.FieldByName("TIPO_CONSULTA").AsInteger();
    const std::string cnpj = Linhas.FieldByName("CGC").AsString();
    try {
        // The result code selects the outcome: 0, -1 and 2 all store "H" and let the order pass, 1
        // stores "B" and blocks the customer, and any other value stores "N" and counts as not
        // consulted. Database writes come before the log line in each case, so a line with an
        // outcome appears only after its writes returned without an exception.
        const int resultado = F_SEFAZ->ConsultaCNPJ(Linhas.FieldByName("CODIGO_EMPRESA").AsFloat(), cnpj,
                                                     Linhas.FieldByName("UF").AsString());
        const std::string resposta = F_SEFAZ->XMLCadastro.XML;
        switch (resultado) {
        case 0:
            gravaOcorrenciaCliente(cnpj, "Consulta Automática Sefaz", "Z", resposta, cliente);
            atualizaSituacaoSefazPedido("H", tipo, pedido);
            adicionaLinhaResultado(Inicio + " HABILITADO      |     NÃO    |", kVerde);
            break;
        case 1:
            gravaOcorrenciaCliente(cnpj, "Consulta Automática Sefaz", "Z", resposta, cliente);
            gravaBloqueioCliente(cliente);
            atualizaSituacaoSefazPedido("B", tipo, pedido);
            adicionaLinhaResultado(Inicio + " BLOQUEADO       |     SIM    |", kVermelho);
            bloqueado = true;
            sMsg += (sMsg.empty() ? "" : "\r") + platform::text::FloatToStr(cliente);
            break;
        case -1:
            gravaOcorrenciaCliente(cnpj, "Consulta Automática Sefaz", "Z", resposta, cliente);
            atualizaSituacaoSefazPedido("H", tipo, pedido);
            adicionaLinhaResultado(Inicio + " ISENTO          |     NÃO    |", kVerde);
            break;
        case 2:
            gravaOcorrenciaCliente(cnpj, "Consulta Automática Sefaz", "Z", resposta, cliente);
            atualizaSituacaoSefazPedido("H", tipo, pedido);
            adicionaLinhaResultado(Inicio + "UF sem Webservice|     NÃO    |", kVerde);
            break;
        default:
            // The customer is not blocked here: the failed attempt is recorded, and the raised
            // count tells the caller that rows remain unchecked.
            gravaOcorrenciaCliente(cnpj,
                                   "Não foi possível efetuar a consulta na Sefaz no momento da Expedição por problemas "
                                   "com conexão na Internet.",
                                   "Z", resposta, cliente);
            atualizaSituacaoSefazPedido("N", tipo, pedido);
            adicionaLinhaResultado(Inicio + gemeo_.LinhaNaoConsultado, clBlack);
            qtdeNaoConsultado = qtdeNaoConsultado + 1;
            break;
        }
    } catch (const std::exception&) {
        adicionaLinhaResultado("***ERRO NA CONSULTA A SEFAZ***", kVermelho);
    }
}

bool TConsultaClienteSefaz::validarPedidosSemConsulta()
{
    // The current user's right is tested before the login window opens. Abort leaves by exception,
    // so nothing after it runs and the caller's action stops as well.
    if (!TF_Login_Confirmacao::FuncionarioTemDireito("LIBERA_PEDIDO_SEM_SINTEGRA",
                                                     platform::text::Trim(U_TALVO::UsuarioAtual()))) {
        MessageDlg("Usuário sem permissão para Liberar Romaneio", MsgDlgType::Warning, mbOK);
        platform::db::Abort();
    }
    try {
        // The owning pointer destroys the login window on every way out, including an exception
        // from ShowModal. Conectou is read while the window still exists.
        const Owned<TF_ExpedicaoLogin> login(Create<TF_ExpedicaoLogin>(&App()));
        login->ShowModal();
        return login->Conectou;
    } catch (const std::exception&) {
        // Any failure while logging in ends as a silent abort, so it can never be taken for a
        // granted release.
        platform::db::Abort();
    }
}
