/*
 * Checks the access key of an incoming invoice against SEFAZ through a document manager, and shows
 * or hides the fields that depend on the document model. Leaving the key or model field leads to
 * ConsultaChaveSefaz, which looks the key up among the documents the manager holds; if none comes
 * back, SincronizaDFe asks the manager to fetch more and the lookup runs once again.
 * SincronizaTecnoSpeed keeps these two from calling each other endlessly. The outcome is kept in
 * the header form's ErroChaveAcessoSefaz, where "N" means no objection. The header's edits and
 * PageControl2 must exist before construction.
 */
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_ChaveAcesso.h"

#include "core/U_CodificaTextoBase64.h"
#include "core/U_TALVO.h"
#include "platform/db/Query.h"
#include "platform/text/DateFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "purchasing/U_ImportacaoXML.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo.h"
#include "purchasing/U_Nota_Entrada_Novo.h"
#include "purchasing/WS_MDE.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>

using namespace platform::ui;
using platform::text::Trim;
using platform::text::Variant;

namespace U_Nota_Entrada_Detalhe_Novo {

namespace {

// Prefix that TextoRetornoManager cuts from an error answer before the clerk sees it.
constexpr const char* kAutenticacaoManager = "EXCEPTION,EspdAPIWebAuthenticationException,";

bool Contem(const std::string& Texto, const std::string& Parte) { return Texto.find(Parte) != std::string::npos; }

// The search goes on after the inserted text, so a replacement that contains De is not replaced
// again: "a" to "aa" turns "ab" into "aab" and stops. An empty De would match at every position
// and never end, hence the early return.
std::string Substitui(std::string Texto, const std::string& De, const std::string& Para)
{
    if (De.empty())
        return Texto;
    for (auto p = Texto.find(De); p != std::string::npos; p = Texto.find(De, p + Para.size()))
        Texto.replace(p, De.size(), Para);
    return Texto;
}

// Blocks the calling thread, so the window does not respond during these 300 milliseconds.
void Pausa() { std::this_thread::sleep_for(std::chrono::milliseconds(300)); }

}

// Looks for the status code followed by the delimiter, anywhere in the answer. With ";" as
// delimiter, "138;" matches but "1380;" does not. The tests run in order, so an answer holding
// both 138 and 137 counts as having more documents.
RetornoSincronismo ClassificaSincronismo(const std::string& Resposta, const std::string& Delimitador)
{
    if (Contem(Resposta, "138" + Delimitador))
        return RetornoSincronismo::MaisDocumentos;
    if (Contem(Resposta, "137" + Delimitador))
        return RetornoSincronismo::Sincronizado;
    if (Contem(Resposta, "656" + Delimitador))
        return RetornoSincronismo::ConsumoIndevido;
    return RetornoSincronismo::Outro;
}

// An error answer loses the authentication prefix and keeps its delimiters. In another answer the
// delimiters become line breaks, so with "|" the text "a|b" shows as two lines.
std::string TextoRetornoManager(const std::string& Resposta, const std::string& Delimitador)
{
    if (Contem(Resposta, "EXCEPTION"))
        return Substitui(Resposta, kAutenticacaoManager, "");
    return Substitui(Resposta, Delimitador, "\r");
}

// With both dates known the search runs from issue to entry. Without the issue date it goes back
// 15 days from the entry, so an entry on the 20th gives the 5th to the 20th. A default DateTime
// stands for a missing date, which is also what ConsultaChaveSefaz passes for a null field.
PeriodoConsulta PeriodoDaConsulta(platform::text::DateTime DataEmissao, platform::text::DateTime DataEntrada)
{
    const auto texto = [](platform::text::DateTime Dia) { return platform::text::FormatDateTime("dd/mm/yyyy", Dia); };
    const platform::text::DateTime vazia;
    if (DataEmissao != vazia && DataEntrada != vazia)
        return {texto(DataEmissao), texto(DataEntrada)};
    return {texto(DataEntrada - 15), texto(DataEntrada)};
}

// The key is pasted between quotes into the filter of ConsultaChaveSefaz, so it may hold nothing
// but digits. Its length is not checked. The unsigned char matters because isdigit is undefined
// for negative values, which accented letters can give.
bool ChavePesquisavel(const std::string& Chave)
{
    return !Chave.empty() &&
           std::all_of(Chave.begin(), Chave.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

ChaveAcessoSefaz::ChaveAcessoSefaz(TF_Nota_Entrada_Detalhe_Novo& Cabecalho, TF_Nota_Entrada_Novo& Lista,
                                   Control* Parent)
    : Component(&Cabecalho, "ChaveAcessoSefaz"), Cabecalho_(Cabecalho), Lista_(Lista)
{
    // Takes over the SQL text but runs it in its own query, so opening and closing it here leaves
    // the list's query as it was.
    Q_ParametrosEDoc.SQL().SetText(Lista.Q_ParametrosEDoc.SQL().Text());
    PnConsultaChaveAcesso = new Panel(&Cabecalho, "PnConsultaChaveAcesso", Parent);
    PnConsultaChaveAcesso->Left = 456;
    PnConsultaChaveAcesso->Top = 150;
    PnConsultaChaveAcesso->Width = 140;
    PnConsultaChaveAcesso->Height = 46;
    PnConsultaChaveAcesso->Visible = false;
    // Hands the new button back through the reference, as the fields are filled one by one. An
    // empty hint also turns the hint display off, which the two result marks use.
    const auto botao = [this, &Cabecalho](SpeedButton*& b, const char* Nome, const char* Legenda, const char* Dica,
                                          int Esquerda, int Largura) {
        b = new SpeedButton(&Cabecalho, Nome, PnConsultaChaveAcesso);
        b->Caption = Legenda;
        b->Hint = Dica;
        b->ShowHint = Dica[0] != '\0';
        b->Left = Esquerda;
        b->Top = 2;
        b->Width = Largura;
        b->Height = 22;
    };
    botao(SBConsultaSEFAZ, "SBConsultaSEFAZ", "SEFAZ", "Consultar situação da Nota na SEFAZ.", 2, 46);
    botao(SBSinconizaSEFAZ, "SBSinconizaSEFAZ", "Sinc.", "Sincronizar com SEFAZ.", 50, 38);
    botao(SBResultadoSefazErro, "SBResultadoSefazErro", "✖", "", 90, 24);
    botao(SBResultadoSefazOk, "SBResultadoSefazOk", "✔", "", 114, 24);
    SBConsultaSEFAZ->OnClick = [this](Component* s) { SBConsultaSEFAZClick(s); };
    SBSinconizaSEFAZ->OnClick = [this](Component* s) { SBSinconizaSEFAZClick(s); };
    LblResultadoSefaz = new Label(&Cabecalho, "LblResultadoSefaz", PnConsultaChaveAcesso);
    LblResultadoSefaz->Left = 2;
    LblResultadoSefaz->Top = 28;
    LblResultadoSefaz->Width = 400;
    TimerSefaz = new Timer(&Cabecalho, "TimerSefaz");
    // Six seconds, after which a message on the label is wiped.
    TimerSefaz->SetInterval(6000);
    TimerSefaz->SetEnabled(false);
    TimerSefaz->OnTimer = [this](Component* s) { TimerSefazTimer(s); };
    // These assignments take the place of a handler set earlier on the two edits, so the key check
    // depends on this object living as long as they do.
    Cabecalho.DBEdit_ChaveAcessoNFe->OnExit = [this](Component* s) { DBEdit_ChaveAcessoNFeExit(s); };
    Cabecalho.DBEdtModeloDocumento->OnExit = [this](Component* s) { DBEdtModeloDocumentoExit(s); };
    CriaAbaEnergia();
    // Comes last because it resets the buttons, the label and the timer created above.
    AoMostrarCabecalho();
}

void ChaveAcessoSefaz::CriaAbaEnergia()
{
    tbsEnergia = new TabSheet(&Cabecalho_, "tbsEnergia", Cabecalho_.PageControl2);
    tbsEnergia->Caption = "Energia";
    tbsEnergia->TabVisible = false;
    // Campo is used twice, as the invoice's column and as the key of the list, so both must have
    // the same name. The lists themselves are opened later, by MostraAbaEnergia.
    const auto lista = [this](DBLookupComboBox*& Combo, const char* Nome, const char* Texto, const char* Campo,
                              platform::db::DataSource& Origem, const char* Descricao, int Esquerda) {
        Legenda(Cabecalho_, std::string("lbl") + Nome, tbsEnergia, Texto, Esquerda, 0, 200);
        Combo = Ligado<DBLookupComboBox>(Cabecalho_, Lista_.DS_Nota_Entrada, Nome, tbsEnergia, Campo, Esquerda, 14, 200);
        Combo->SetListSource(&Origem);
        Combo->SetKeyField(Campo);
        Combo->SetListField(Descricao);
    };
    lista(cbTipoLigacao, "cbTipoLigacao", "Tipo Ligação", "CODIGO_TIPO_LIGACAO", DS_TipoLigacao, "DESC_TIPO_LIGACAO", 0);
    lista(cbGrupoTensao, "cbGrupoTensao", "Grupo Tensão", "CODIGO_GRUPO_TENSAO", DS_GrupoTensao, "DESC_GRUPO_TENSAO",
          210);
    qryTipoLigacao.SQL().Add("SELECT CODIGO_TIPO_LIGACAO, DESC_TIPO_LIGACAO FROM TALVO_FIS.V_TIPO_LIGACAO "
                            "ORDER BY CODIGO_TIPO_LIGACAO");
    qryGrupoTensao.SQL().Add("SELECT CODIGO_GRUPO_TENSAO, DESC_GRUPO_TENSAO FROM TALVO_FIS.V_GRUPO_TENSAO "
                            "ORDER BY CODIGO_GRUPO_TENSAO");
}

// A reference to the header's own string, so an assignment here changes the form's state directly.
// Besides "N" it receives "NÃO LOCALIZADA" or the situation reported for the invoice.
std::string& ChaveAcessoSefaz::Erro() { return Cabecalho_.ErroChaveAcessoSefaz; }

// Returns the check to its starting state. Forgetting the last key makes the next exit from the
// key field query again, even for the same key.
void ChaveAcessoSefaz::AoMostrarCabecalho()
{
    Erro() = "N";
    v_ChaveAcessoNfe.clear();
    SincronizaTecnoSpeed = 0;
    SBResultadoSefazErro->Visible = false;
    SBResultadoSefazOk->Visible = false;
    SBConsultaSEFAZ->Enabled = false;
    SBSinconizaSEFAZ->Enabled = false;
    LblResultadoSefaz->Caption.clear();
    LblResultadoSefaz->Visible = false;
    AtualizaPainelChaveSefaz();
    ExibeChaveAcesso();
}

void ChaveAcessoSefaz::MostraResultado(const std::string& Texto, TColor Cor)
{
    LblResultadoSefaz->Visible = true;
    LblResultadoSefaz->Font.Color = Cor;
    LblResultadoSefaz->Caption = Texto;
}

void ChaveAcessoSefaz::EscondeResultado()
{
    SBResultadoSefazErro->Visible = false;
    SBResultadoSefazOk->Visible = false;
    LblResultadoSefaz->Caption.clear();
    LblResultadoSefaz->Visible = false;
}

// The connection to the document manager; the label names the last missing setting.
void ChaveAcessoSefaz::ConfiguraConexaoManager()
{
    platform::db::Query& p = Q_ParametrosEDoc;
    p.Close();
    // The parameters are read again on every call, so a changed setting takes effect without
    // reopening the form.
    p.ParamByName("codigo_empresa").SetAsFloat(0);
    p.Open();
    LblResultadoSefaz->Color = clBtnFace;
    LblResultadoSefaz->Caption.clear();
    // Gives an empty text when the query has no row, so absent parameters are reported just like
    // blank ones.
    const auto campo = [&p](const char* Nome) { return p.IsEmpty() ? std::string() : Trim(p.FieldByName(Nome).AsString()); };
    // Read before the check because the exception text below names it.
    cnpj_ = campo("CNPJ");
    bool completo = true;
    // Goes through the settings without stopping at the first gap; each message overwrites the one
    // before.
    for (const auto& [coluna, mensagem] : U_ImportacaoXML::ConfiguracoesManager())
        if (campo(coluna).empty()) {
            MostraResultado(mensagem, clRed);
            completo = false;
        }
    // Throwing ends the caller's work before a request is sent with incomplete data. The timer
    // guards in SincronizaDFe and ConsultaChaveSefaz still run.
    if (!completo)
        throw std::runtime_error("Atenção! Host não configurado para CNPJ " + cnpj_);
    ServerURL = U_ImportacaoXML::MontaServerURL(campo("XML_HOST"), campo("XML_PORTA"));
    delimitador_ = campo("EDOC_DELIMITADOR");
    grupo_ = campo("XML_GRUPO");
    // The manager reads the account from this cookie; it is never logged or shown.
    cabecalhos_ = {{"Cookie", "ManagerAPIWeb=cnpj=" + cnpj_ + "&grupo=" + grupo_ + "&usuario=" + campo("XML_USUARIO") +
                                  "&senha=" + campo("XML_SENHA") + ";"},
                   {"Accept", "text/html, */*"}};
}

// Asks the manager to fetch documents from SEFAZ, then sorts its answer: the first two outcomes go
// on to look the key up, the others just show a message.
void ChaveAcessoSefaz::SincronizaDFe()
{
    // Turns the timer back on however the method ends, including by an exception, so the last
    // message is still wiped.
    struct Religa {
        Timer& t;
        ~Religa() { t.SetEnabled(true); }
    } religa{*TimerSefaz};
    SBResultadoSefazErro->Visible = false;
    SBResultadoSefazOk->Visible = false;
    TimerSefaz->SetEnabled(false);
    LblResultadoSefaz->Visible = true;
    ConfiguraConexaoManager();
    // Set before the request, so a failure on the way leaves the invoice marked as not located.
    // Only a later lookup that finds it authorized, or a reset, puts "N" back.
    Erro() = "NÃO LOCALIZADA";
    MostraResultado("Enviando solicitação a Sefaz...(esse processo demora um pouco)", clBlack);
    // The field's value in the manager's text encoding of a request; the manager speaks HTTP/1.0.
    auto pedido = platform::net::HttpRequest::Post(
        ServerURL + "/ManagerAPIWeb/nfe/envia", "arquivo=" + U_CodificaTextoBase64::CodificaTextoBase64("Documento=dfe"),
        "*/*");
    pedido.http10 = true;
    for (const auto& [nome, valor] : cabecalhos_)
        pedido.headers.push_back({nome, valor});
    platform::net::HttpClient http;
    const std::string resposta = http.Send(pedido).body;
    // Must be set before ConsultaChaveSefaz is called below: it tells that method a
    // synchronization has already run, so an empty result ends there and does not start another.
    SincronizaTecnoSpeed = 1;
    LblResultadoSefaz->Caption.clear();
    Pausa();
    switch (ClassificaSincronismo(resposta, delimitador_)) {
    case RetornoSincronismo::MaisDocumentos:
        MostraResultado("Existem mais documentos, por favor repita a operação.", clRed);
        // The key may be among the documents already fetched, so it is looked up even though more
        // are waiting.
        ConsultaChaveSefaz();
        break;
    case RetornoSincronismo::Sincronizado:
        MostraResultado("Sincronismo OK. Não existem mais documentos para sincronizar.", clBlue);
        ConsultaChaveSefaz();
        break;
    case RetornoSincronismo::ConsumoIndevido:
        MostraResultado("Consumo indevido, tente mais tarde.", clRed);
        break;
    case RetornoSincronismo::Outro:
        MostraResultado(TextoRetornoManager(resposta, delimitador_), clRed);
        SBResultadoSefazErro->Visible = true;
        SBResultadoSefazOk->Visible = false;
        break;
    }
}

// Works in three steps: it checks that there is a key to search, asks the service for matching
// documents in the period, and judges the one found. With an empty result and SincronizaTecnoSpeed
// at 0 it calls SincronizaDFe, which sets 1 and comes back here; a second empty result then shows
// the error and returns the flag to 0.
void ChaveAcessoSefaz::ConsultaChaveSefaz()
{
    // Same guard as in SincronizaDFe: the early returns and an exception also leave the timer
    // running.
    struct Restaura {
        Timer& t;
        ~Restaura() { t.SetEnabled(true); }
    } restaura{*TimerSefaz};
    TimerSefaz->SetEnabled(false);
    const WaitCursor espera;
    platform::db::Dataset& nota = *Cabecalho_.MainTable;
    const std::string chave = Trim(nota.FieldByName("CHAVE_ACESSO_NFE").AsString());
    if (chave.empty())
        return;
    // Has to come before the service call, which uses the grupo_ and cnpj_ it fills.
    ConfiguraConexaoManager();
    if (!ChavePesquisavel(chave))
        return;
    // A null date becomes the default DateTime, the value PeriodoDaConsulta takes as missing.
    const auto dia = [&nota](const char* Campo) {
        const auto& f = nota.FieldByName(Campo);
        return f.IsNull() ? platform::text::DateTime() : f.AsDateTime();
    };
    const PeriodoConsulta periodo = PeriodoDaConsulta(dia("DATA_EMISSAO"), dia("DATA_ENTRADA"));
    const auto servico = WS_MDE::GetIZVQ(false, "");
    const auto notas =
        servico->ConsultaNotasDestinadas(grupo_, cnpj_, periodo.inicial, periodo.final, 50, " chave like '" + chave + "'");
    for (const auto& n : notas) {
        // The situation is taken only from a row whose trimmed key is exactly the invoice's.
        if (Trim(n.GetString("chave")) != chave)
            continue;
        const std::string situacao = n.GetString("situacao");
        // Anything other than "AUTORIZADA" counts as a refusal, and the situation itself is stored
        // in Erro and shown in the message.
        if (situacao != "AUTORIZADA") {
            MostraResultado("Nota Cancelada na SEFAZ!", clRed);
            SBResultadoSefazErro->Visible = true;
            SBResultadoSefazOk->Visible = false;
            Erro() = situacao;
            MessageDlg("Não é permitido gravar essa Nota pois ela se encontra " + situacao +
                           " na SEFAZ! Por favor, verifique!",
                       MsgDlgType::Error, mbOK);
        } else {
            LblResultadoSefaz->Visible = false;
            SBResultadoSefazErro->Visible = false;
            SBResultadoSefazOk->Visible = true;
            // Clears an earlier objection, such as the "NÃO LOCALIZADA" that SincronizaDFe left
            // before this lookup.
            Erro() = "N";
        }
    }
    if (!notas.empty())
        return;
    if (SincronizaTecnoSpeed == 0) {
        SincronizaDFe();
        return;
    }
    MostraResultado("Nota não localizada na SEFAZ! Tente a opção Sincronizar!", clRed);
    SBResultadoSefazErro->Visible = true;
    MessageDlg("Nota não localizada na SEFAZ! Pode ser que existam Documentos que não foram sincronizados!\r"
               "Por favor, informe a Data de Entrada e Emissão da nota, verifique clicando no botão\r"
               "\"Sincronizar com SEFAZ\" e repita a operação! ",
               MsgDlgType::Error, mbOK);
    Erro() = "NÃO LOCALIZADA";
    // Back to 0, so the next attempt may synchronize once more.
    SincronizaTecnoSpeed = 0;
}

void ChaveAcessoSefaz::SBConsultaSEFAZClick(Component*)
{
    EscondeResultado();
    SincronizaDFe();
}

void ChaveAcessoSefaz::SBSinconizaSEFAZClick(Component*)
{
    EscondeResultado();
    ConsultaChaveSefaz();
}

// Wipes only the text and its colour; the result marks stay, so the clerk still sees how the check
// ended. The timer keeps running and does nothing while the label is hidden.
void ChaveAcessoSefaz::TimerSefazTimer(Component*)
{
    if (!LblResultadoSefaz->Visible)
        return;
    LblResultadoSefaz->Caption.clear();
    LblResultadoSefaz->Visible = false;
    LblResultadoSefaz->Font.Color = clWindowText;
}

// The model is tested first, which spares the database query for other models. A company without a
// parameter row gives null and counts as switched off.
bool ChaveAcessoSefaz::ConsultaChaveSefazAtiva()
{
    platform::db::Dataset& nota = *Cabecalho_.MainTable;
    if (Trim(nota.FieldByName("CODIGO_MODELO_DOCUMENTO").AsString()) != "55")
        return false;
    const Variant ativa = U_TALVO::PrimeiroValor({"SELECT NVL(CONSULTA_CHAVE_ACESSO_SEFAZ, 0)",
                                                  "  FROM TALVO_MAT.NOTA_ENTRADA_PARAMETROS",
                                                  " WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"},
                                                 {{"CODIGO_EMPRESA", nota.FieldByName("CODIGO_EMPRESA").AsVariant()}});
    return !ativa.IsNull() && ativa.AsFloat() > 0;
}

void ChaveAcessoSefaz::AtualizaPainelChaveSefaz()
{
    LblResultadoSefaz->Visible = false;
    LblResultadoSefaz->Caption.clear();
    TimerSefaz->SetEnabled(false);
    // Only the form opened for a new invoice checks its key, also once the invoice was first saved.
    platform::db::Dataset* nota = Cabecalho_.MainTable;
    // The test of nota must stay first, since ConsultaChaveSefazAtiva dereferences the same table.
    const bool mostra = nota && ConsultaChaveSefazAtiva() && Cabecalho_.DBEdit_ChaveAcessoNFe->Enabled &&
                        Cabecalho_.auxT == 0 && nota->FieldByName("IMPORTADA").AsInteger() == 0;
    PnConsultaChaveAcesso->Visible = mostra;
    // The timer was stopped above and starts again only with the panel, as there is no message to
    // wipe while it is hidden.
    if (mostra)
        TimerSefaz->SetEnabled(true);
}

void ChaveAcessoSefaz::ExibeChaveAcesso()
{
    platform::db::Dataset* nota = Cabecalho_.MainTable;
    if (!nota)
        return;
    const Variant eletronico =
        U_TALVO::RetornaCampo("TALVO_FIS.MODELO_DOCUMENTO_EFD", "ELETRONICO", "ID_MODELO_DOCUMENTO_EFD", "",
                              nota->FieldByName("ID_MODELO_DOCUMENTO_EFD").AsVariant());
    // The key can be typed only for an electronic model, and not while IMPRIME_NOTA is set. A
    // model that is not found gives null and closes the field.
    const bool habilita = nota->FieldByName("IMPRIME_NOTA").AsInteger() == 0 && !eletronico.IsNull() &&
                          eletronico.AsInteger() == 1;
    Cabecalho_.DBEdit_ChaveAcessoNFe->Enabled = habilita;
    Cabecalho_.DBEdit_ChaveAcessoNFe->Color = habilita ? clWindow : clMenu;
}

std::string ChaveAcessoSefaz::retornaSituacaoNfe(const Variant& SequencialNotaEntrada)
{
    const Variant situacao = U_TALVO::PrimeiroValor({"SELECT NF.SITUACAO FROM TALVO_NFE.NOTA_FISCAL NF",
                                                     "  JOIN TALVO_MAT.NOTA_ENTRADA N ON N.ID_NOTA_FISCAL = NF.ID_NOTA_FISCAL",
                                                     " WHERE N.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"},
                                                    {{"SEQUENCIAL_NOTA_ENTRADA", SequencialNotaEntrada}});
    // "D" stands in when no fiscal note is linked to the invoice, and also when the linked one has
    // no situation.
    return situacao.IsNull() ? "D" : situacao.AsString();
}

void ChaveAcessoSefaz::DBEdit_ChaveAcessoNFeExit(Component*)
{
    platform::db::Dataset& nota = *Cabecalho_.MainTable;
    const std::string chave = Trim(nota.FieldByName("CHAVE_ACESSO_NFE").AsString());
    // With no key to check, or an imported invoice, an earlier objection is dropped.
    if (chave.empty() || nota.FieldByName("IMPORTADA").AsInteger() != 0) {
        Erro() = "N";
        return;
    }
    SBConsultaSEFAZ->Enabled = true;
    SBSinconizaSEFAZ->Enabled = true;
    AtualizaPainelChaveSefaz();
    // Passing through the field without changing the key does not repeat the query. A new key gets
    // its own synchronization, so the flag goes back to 0 first.
    if (PnConsultaChaveAcesso->Visible && chave != v_ChaveAcessoNfe) {
        SincronizaTecnoSpeed = 0;
        ConsultaChaveSefaz();
    }
    // Stored after the lookup: if that throws, the key is not remembered and the next exit tries
    // again.
    v_ChaveAcessoNfe = chave;
}

// Validates the typed model, fills its description and id, then brings the tabs, the key field and
// the SEFAZ panel into line with it. The record is written only in edit or insert state.
void ChaveAcessoSefaz::DBEdtModeloDocumentoExit(Component* Sender)
{
    platform::db::Dataset& nota = *Cabecalho_.MainTable;
    const std::string codigo = Trim(nota.FieldByName("CODIGO_MODELO_DOCUMENTO").AsString());
    const bool editando = nota.State() == platform::db::DatasetState::Edit ||
                          nota.State() == platform::db::DatasetState::Insert;
    if (codigo.empty()) {
        if (editando) {
            nota.FieldByName("DESCRICAO_MODELO_DOCUMENTO").Clear();
            nota.FieldByName("ID_MODELO_DOCUMENTO_EFD").Clear();
        }
    } else {
        const auto modelo = std::make_unique<platform::db::Query>(nullptr, "Q_Modelo", "Data_Base");
        modelo->SQL().Add("SELECT DESCRICAO, ID_MODELO_DOCUMENTO_EFD FROM TALVO_FIS.MODELO_DOCUMENTO_EFD WHERE CODIGO = :CODIGO");
        modelo->ParamByName("CODIGO").SetAsString(codigo);
        modelo->Open();
        if (modelo->IsEmpty()) {
            if (editando) {
                nota.FieldByName("DESCRICAO_MODELO_DOCUMENTO").Clear();
                nota.FieldByName("ID_MODELO_DOCUMENTO_EFD").Clear();
            }
            MessageDlg("Modelo do Documento inválido ou não cadastrado!", MsgDlgType::Warning, mbOK);
            // Focus can go back only to a field on a visible window, and this handler may run
            // while the form is not showing.
            if (Cabecalho_.Showing() && Cabecalho_.DBEdtModeloDocumento->CanFocus())
                Cabecalho_.DBEdtModeloDocumento->SetFocus();
            // Leaves before the previous model is updated, so the next valid code is still
            // compared with the last accepted one.
            return;
        }
        if (editando) {
            nota.FieldByName("DESCRICAO_MODELO_DOCUMENTO").SetValue(modelo->FieldByName("DESCRICAO").AsVariant());
            nota.FieldByName("ID_MODELO_DOCUMENTO_EFD").SetValue(modelo->FieldByName("ID_MODELO_DOCUMENTO_EFD").AsVariant());
            // Sets the energy tab before ExibeAbaTransporteModelo, which ends by deciding whether
            // the panel around the tabs is shown.
            ExibeAbaEnergia();
            if (codigo != Cabecalho_.v_codigo_modelo_documento_old)
                Cabecalho_.ExibeAbaTransporteModelo(codigo);
        }
        Cabecalho_.AplicaModalidadeTransporteCategoria();
        // Must follow ExibeAbaTransporteModelo, which still needs the former code to tell whether
        // a transport model is being left.
        Cabecalho_.v_codigo_modelo_documento_old = codigo;
    }
    // This order matters: the panel is shown only if the key field is enabled, and
    // ExibeChaveAcesso decides that from the new model.
    ExibeChaveAcesso();
    AtualizaPainelChaveSefaz();
    if (PnConsultaChaveAcesso->Visible) {
        // Forgetting the key forces a new lookup under the changed model, though the key itself is
        // the same.
        v_ChaveAcessoNfe.clear();
        Erro() = "N";
        DBEdit_ChaveAcessoNFeExit(Sender);
    }
    // Only model 55 is checked, so an objection left from before must not stay on another model.
    if (codigo != "55")
        Erro() = "N";
}

// The energy models take the company's connection kind and voltage group when the invoice has none.
bool ChaveAcessoSefaz::MostraAbaEnergia()
{
    const std::string modelo = Trim(Cabecalho_.MainTable->FieldByName("CODIGO_MODELO_DOCUMENTO").AsString());
    const bool energia = modelo == "06" || modelo == "28" || modelo == "29" || modelo == "66";
    tbsEnergia->TabVisible = energia;
    // The two lists are opened the first time an energy model appears and stay open, so later
    // calls do not query again.
    if (energia)
        for (platform::db::Query* q : {&qryTipoLigacao, &qryGrupoTensao})
            if (!q->Active())
                q->Open();
    return energia;
}

// Writes to the invoice, so the record must be in edit or insert state; MostraAbaEnergia is the
// part that can be called while browsing.
void ChaveAcessoSefaz::ExibeAbaEnergia()
{
    platform::db::Dataset& nota = *Cabecalho_.MainTable;
    const bool energia = MostraAbaEnergia();
    if (!energia) {
        // Leaving the energy models sets both codes to 0, which the test below treats as not
        // filled in, so coming back takes the company's values again.
        nota.FieldByName("CODIGO_TIPO_LIGACAO").SetAsInteger(0);
        nota.FieldByName("CODIGO_GRUPO_TENSAO").SetAsInteger(0);
        return;
    }
    const auto parametros = std::make_unique<platform::db::Query>(nullptr, "Q_ParametroEnergia", "Data_Base");
    parametros->SQL().Add("SELECT CODIGO_TIPO_LIGACAO, CODIGO_GRUPO_TENSAO FROM TALVO_MAT.PARAMETRO_MATERIAIS "
                          "WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA");
    parametros->ParamByName("CODIGO_EMPRESA").SetValue(nota.FieldByName("CODIGO_EMPRESA").AsVariant());
    parametros->Open();
    if (parametros->IsEmpty())
        return;
    for (const char* campo : {"CODIGO_TIPO_LIGACAO", "CODIGO_GRUPO_TENSAO"}) {
        const auto& atual = nota.FieldByName(campo);
        const auto& padrao = parametros->FieldByName(campo);
        // Null and 0 both count as not filled in, and a company value is used only above 0. An
        // invoice with 0 and a company with 3 gives 3; an invoice with 2 keeps its 2.
        if ((atual.IsNull() || atual.AsFloat() == 0) && !padrao.IsNull() && padrao.AsFloat() > 0)
            nota.FieldByName(campo).SetValue(padrao.AsVariant());
    }
}

}
