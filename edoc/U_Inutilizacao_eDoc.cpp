/*
 * Runs the dialog that disables a range of invoice numbers through the manager and keeps the
 * result in the database. The typed entries are not bound to fields: the first change only opens a
 * new cached record, and the values are copied into it once the manager has accepted the request.
 * Saving goes from confirmation through the range checks, the HTTP request and the check of its
 * answer to the insert, so a refusal at one step stops those after it. The kind held in tipo_
 * picks both the request's address and the series listed in the grid, and so has to be set before
 * the form is shown. The free functions at the top hold no state.
 */
#include "edoc/U_Inutilizacao_eDoc.h"

#include "edoc/U_eDoc.h"

#include "core/U_TALVO.h"
#include "core/U_TALVO_Utilitarios.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"

using namespace platform::ui;
using platform::db::Query;
using platform::text::Variant;

namespace U_Inutilizacao_eDoc {

// The checks run in a fixed order and the first that fails ends the call, because Abort leaves by
// exception. The comparison of the two numbers can therefore count on both having been typed.
void verificaFaixa(const FaixaDigitada& Faixa, bool SemEmitente)
{
    const auto recusa = [](const char* texto, MsgDlgType tipo) {
        MessageDlg(texto, tipo, mbOK);
        Abort();
    };
    if (Faixa.inicial->Text().empty())
        recusa("O Campo faixa inicial deve ser preenchido!", MsgDlgType::Error);
    if (Faixa.final_->Text().empty())
        recusa("O Campo faixa final deve ser preenchido!", MsgDlgType::Error);
    if (Faixa.serie->Text().empty())
        recusa("O Campo Série deve ser preenchido!", MsgDlgType::Error);
    if (SemEmitente)
        recusa("O Emitente deve ser preenchido!", MsgDlgType::Error);
    // Equal ends pass, so a single number is disabled by typing it twice, such as 57 to 57.
    if (Faixa.final_->Value() < Faixa.inicial->Value())
        recusa("O campo faixa inicial não pode ser maior que o campo faixa final!", MsgDlgType::Warning);
    // The length is counted in characters, not bytes, so "ç" or "ã" counts once although it takes
    // two bytes in UTF-8. A reason of exactly 15 characters passes.
    if (platform::text::Utf8Length(Faixa.motivo->Text()) < 15)
        recusa("O Campo motivo deve ser preenchido e ter mais de 15 caracteres!", MsgDlgType::Error);
}

void validaException(const std::string& Resposta, LeituraRecusa Leitura)
{
    const bool cte = Leitura == LeituraRecusa::CTe;
    const std::string maiusculas = platform::text::UpperCase(Resposta);
    // The accented word is sought in two spellings because upper-casing may leave "ç" and "ã" as
    // they were: "Rejeição" then becomes "REJEIçãO" and not "REJEIÇÃO".
    const bool rejeitada = (cte ? maiusculas : Resposta).find("REJEICAO") != std::string::npos ||
                           maiusculas.find("REJEIÇÃO") != std::string::npos ||
                           maiusculas.find("REJEIçãO") != std::string::npos;
    // "EXCEPTION" is matched in the raw answer, so only its capital form refuses here.
    if (Resposta.find("|102|") != std::string::npos && Resposta.find("EXCEPTION") == std::string::npos && !rejeitada)
        return;
    std::string resto = Resposta;
    // Each pass drops the text up to the next comma: "EXCEPTION,12,Falha, tente" gives "12,Falha,
    // tente" and then "Falha, tente", whose own comma survives. With a single comma, as in "a,b",
    // the NF-e reading ends with "b" and the CT-e reading with an empty text.
    for (int campo = 0; campo < 2; ++campo) {
        const auto virgula = resto.find(',');
        if (virgula != std::string::npos)
            resto = resto.substr(virgula + 1);
        else if (cte)
            resto.clear();
    }
    throw std::runtime_error(resto);
}

// Bars and semicolons become blanks first, so one search finds the end of the protocol whichever
// separator was used. "135|102|ok,Faixa aceita" becomes "135 102 ok,Faixa aceita", giving the
// protocol "135" and the message "Faixa aceita".
Retorno lerRetornoNFe(const std::string& Resposta)
{
    std::string texto = platform::text::Trim(Resposta);
    for (char& c : texto)
        if (c == '|' || c == ';')
            c = ' ';
    Retorno resultado;
    const auto branco = texto.find(' ');
    resultado.protocolo = texto.substr(0, branco);
    // Without a blank the whole text has already gone to the protocol, and the message stays
    // empty.
    texto = branco == std::string::npos ? std::string() : texto.substr(branco + 1);
    const auto virgula = texto.find(',');
    resultado.mensagem = platform::text::Trim(virgula == std::string::npos ? texto : texto.substr(virgula + 1));
    return resultado;
}

}

TF_Inutilizacao_eDoc::TF_Inutilizacao_eDoc(Component* AOwner, TF_eDoc& Console)
    : TF_DetailGrid5(AOwner, "F_Inutilizacao_eDoc"), console_(Console)
{
    using U_Inutilizacao_eDoc::CampoRotulado;
    Caption = "Inutilização";
    Width = 700;
    Height = 420;
    Position = FormPosition::ScreenCenter;
    B_Novo->Visible = false;
    Novo1->Visible = false;
    B_Grava->Caption = "&Inutilizar";
    B_Grava->Hint = "Inutiliza faixa de numeração";
    edtSerie = CampoRotulado<NumEdit>(*this, "edtSerie", "Série", 40, 60);
    edtFaixaInicial = CampoRotulado<NumEdit>(*this, "edtFaixaInicial", "Faixa Inicial", 66, 100);
    edtFaixaFinal = CampoRotulado<NumEdit>(*this, "edtFaixaFinal", "Faixa Final", 92, 100);
    for (NumEdit* n : {edtSerie, edtFaixaInicial, edtFaixaFinal})
        n->DisplayFormat = "0";
    cmbOperacao = CampoRotulado<ComboBox>(*this, "cmbOperacao", "Operação", 118, 120);
    cmbOperacao->Style = ComboStyle::DropDownList;
    // The position in this list is the value stored in INDICADOR_OPERACAO, and the grid's DECODE
    // reads 0 as "Entrada" and anything else as "Saída", so the order must not change.
    cmbOperacao->Items = {"0 - Entrada", "1 - Saída"};
    cmbOperacao->SetItemIndex(1);
    cmbOperacao->OnKeyPress = [this](Component* s, char& Key) { cmbOperacaoKeyPress(s, Key); };
    cmbOperacao->OnKeyDown = [this](Component* s, int& Key, ShiftState Shift) { cmbOperacaoKeyDown(s, Key, Shift); };
    edtMotivo = CampoRotulado<Edit>(*this, "edtMotivo", "Motivo", 144, 480);
    // The same 60 characters that the record's query takes from MOTIVO.
    edtMotivo->MaxLength = 60;
    for (CustomEdit* e : std::initializer_list<CustomEdit*>{edtSerie, edtFaixaInicial, edtFaixaFinal, edtMotivo})
        e->OnChange = [this](Component*) { IniciaRegistro(); };
    Q_inutilizacaoEdoc.SQL().AddStrings(
        {"SELECT NUMERO_INICIAL, NUMERO_FINAL, SUBSTR(MOTIVO, 1, 60) MOTIVO, SERIE, DATA_CRIACAO, NUMERO_PROTOCOLO,",
         "       USUARIO_CRIACAO, ID_INUTILIZACAO_NFE, CODIGO_EMPRESA, INDICADOR_OPERACAO",
         "  FROM TALVO_MAT.INUTILIZACAO_NFE", " WHERE ID_INUTILIZACAO_NFE = :ID_INUTILIZACAO_NFE"});
    // Post alone only fills the cache; the row reaches the table when ApplyUpdates runs the insert
    // below. No update or delete statement is given, since this query only ever adds records.
    Q_inutilizacaoEdoc.SetCachedUpdates(true);
    Q_inutilizacaoEdoc.UpdateObject = &UPD_inutilizacaoEdoc;
    // The date and the user come from the database through SYSDATE and USER, not from this
    // machine.
    UPD_inutilizacaoEdoc.InsertSQL.AddStrings(
        {"INSERT INTO TALVO_MAT.INUTILIZACAO_NFE (ID_INUTILIZACAO_NFE, SERIE, NUMERO_INICIAL, NUMERO_FINAL,",
         "  DATA_CRIACAO, USUARIO_CRIACAO, MOTIVO, CODIGO_EMPRESA, NUMERO_PROTOCOLO, INDICADOR_OPERACAO)",
         "VALUES (:ID_INUTILIZACAO_NFE, :SERIE, :NUMERO_INICIAL, :NUMERO_FINAL, SYSDATE, USER, :MOTIVO,",
         "  :CODIGO_EMPRESA, :NUMERO_PROTOCOLO, :INDICADOR_OPERACAO)"});
    Q_inutilizacaoEdoc.AfterInsert = [this](platform::db::Dataset& d) { Q_inutilizacaoEdocAfterInsert(d); };
    GridInutilizacoes = new DBGrid(this, "GridInutilizacoes", this);
    GridInutilizacoes->Left = 8;
    GridInutilizacoes->Top = 176;
    GridInutilizacoes->Width = 670;
    GridInutilizacoes->Height = 190;
    GridInutilizacoes->SetDataSource(&DS_Inutilizacoes);
    GridInutilizacoes->Columns = {{"SERIE", "Série", 40},           {"NUMERO_INICIAL", "Faixa Inicial", 80},
                                  {"NUMERO_FINAL", "Faixa Final", 80}, {"MOTIVO_FORMATADO", "Motivo", 200},
                                  {"DATA_CRIACAO", "Data", 80},       {"NUMERO_PROTOCOLO", "Protocolo", 110},
                                  {"USUARIO_CRIACAO", "Usuário", 70},  {"OPERACAO", "Operação", 60}};
    // Kind 0 lists the company's disablings of every series, because ":TIPO = 0" makes the series
    // test true by itself. Any other kind keeps only the series set as SERIE_NFSE in the company's
    // parameters.
    for (const char* l : {"SELECT I.*, SUBSTR(I.MOTIVO, 1, 250) MOTIVO_FORMATADO,",
                          "       DECODE(I.INDICADOR_OPERACAO, 0, 'Entrada', 'Saída') OPERACAO",
                          "  FROM TALVO_MAT.INUTILIZACAO_NFE I",
                          " WHERE I.CODIGO_EMPRESA = :CODIGO_EMPRESA",
                          "   AND I.NUMERO_PROTOCOLO IS NOT NULL",
                          "   AND (:TIPO = 0 OR I.SERIE = (SELECT P.SERIE_NFSE FROM TALVO_VEN.PARAMETROS P",
                          "                                 WHERE P.CODIGO_EMPRESA = I.CODIGO_EMPRESA))",
                          " ORDER BY I.DATA_CRIACAO DESC"})
        Q_Inutilizacoes.SQL().Add(l);
}

void TF_Inutilizacao_eDoc::FormShow(Component* Sender)
{
    TF_DetailGrid5::FormShow(Sender);
    AbreInutilizacoes();
    AbreRegistroVazio();
}

// Cleared while the record is closed, so that clearing starts no record.
void TF_Inutilizacao_eDoc::AbreRegistroVazio()
{
    Q_inutilizacaoEdoc.Close();
    for (CustomEdit* e : std::initializer_list<CustomEdit*>{edtSerie, edtFaixaInicial, edtFaixaFinal, edtMotivo})
        e->SetText({});
    // In SQL a comparison with NULL matches no row, so the query opens empty but ready to take a
    // new record.
    Q_inutilizacaoEdoc.ParamByName("ID_INUTILIZACAO_NFE").SetValue(Variant::Null());
    Q_inutilizacaoEdoc.Open();
}

// Acts only while the record is open and untouched. Append leaves the Browse state, so further
// typing keeps the same record instead of starting another.
void TF_Inutilizacao_eDoc::IniciaRegistro()
{
    if (Q_inutilizacaoEdoc.State() == platform::db::DatasetState::Browse)
        Q_inutilizacaoEdoc.Append();
}

void TF_Inutilizacao_eDoc::Q_inutilizacaoEdocAfterInsert(platform::db::Dataset& DataSet)
{
    // The key is drawn as soon as the record starts, so a record that is begun and then dropped
    // uses up a number of the sequence.
    DataSet.FieldByName("ID_INUTILIZACAO_NFE").SetValue(Variant(U_TALVO::ProximaSequencia("TALVO_MAT.SQ_INUTILIZACAO_NFE")));
    DataSet.FieldByName("INDICADOR_OPERACAO").SetValue(Variant(cmbOperacao->ItemIndex()));
}

// Zeroing the key, here and in the handler below, discards it, so typing on the combo does not
// change the operation.
void TF_Inutilizacao_eDoc::cmbOperacaoKeyPress(Component*, char& Key) { Key = 0; }

void TF_Inutilizacao_eDoc::cmbOperacaoKeyDown(Component*, int& Key, ShiftState) { Key = 0; }

void TF_Inutilizacao_eDoc::AbreInutilizacoes()
{
    Q_Inutilizacoes.Close();
    Q_Inutilizacoes.ParamByName("CODIGO_EMPRESA").SetValue(U_TALVO::EmpresaAtual());
    // The query knows only 0 and 1, so every kind other than 0 is passed as 1.
    Q_Inutilizacoes.ParamByName("TIPO").SetValue(Variant(tipo_ == 0 ? 0 : 1));
    Q_Inutilizacoes.Open();
}

void TF_Inutilizacao_eDoc::B_GravaClick(Component*)
{
    if (MessageDlg("Deseja realmente Inutilizar essa faixa de numeração?", MsgDlgType::Confirmation, mbYesNo) != mrYes)
        return;
    inutiliza();
}

void TF_Inutilizacao_eDoc::inutiliza()
{
    // No emitter check is asked for, as the company is the current one and is not typed here.
    U_Inutilizacao_eDoc::verificaFaixa({edtSerie, edtFaixaInicial, edtFaixaFinal, edtMotivo}, false);
    int empresa = 0;
    try {
        empresa = static_cast<int>(U_TALVO::EmpresaAtual().AsInt64());
        // Ensures there is a record to write to even if no change event has started one; setting
        // the field on the next line needs it.
        IniciaRegistro();
        Q_inutilizacaoEdoc.FieldByName("CODIGO_EMPRESA").SetValue(Variant(empresa));
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string("Problemas ao Inutilizar numeração!\r") + e.what());
    }
    try {
        enviarInutilizacao(empresa);
    } catch (const EAbort&) {
        // An abort passes on as it is, without the message box that other errors get below.
        throw;
    } catch (const std::exception& e) {
        // After a failure the entries and the open record are left in place, so the user can
        // correct them and try again.
        MessageDlg(std::string("Problemas ao inutilizar faixa de numeração!\r") + e.what(), MsgDlgType::Error, mbOK);
    }
}

// The request goes through the console's client: its time-outs, its https setting, and a log
// that never holds the cookie.
void TF_Inutilizacao_eDoc::enviarInutilizacao(int Empresa)
{
    const auto parametros = U_TALVO::AbreConsulta(
        "SELECT TO_CHAR(SYSDATE, 'YY') ANO, P.EDOC_USUARIO, P.EDOC_HOST, P.EDOC_PORTA, P.EDOC_GRUPO, P.EDOC_SENHA, "
        "TALVO.SO_NUMERO(E.CGC) CNPJ FROM TALVO_NFE.PARAMETROS P JOIN TALVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = "
        "P.CODIGO_EMPRESA WHERE P.CODIGO_EMPRESA = " + std::to_string(Empresa));
    const auto campo = [&](const char* nome) { return parametros->FieldByName(nome).AsString(); };
    const auto numero = [](NumEdit* e) { return platform::text::FormatFloat("0", e->Value()); };
    // The trip through an integer drops a leading zero: "05" is sent as "5". The year is the
    // database's current one, not one typed by the user.
    const std::string ano = std::to_string(platform::text::StrToInt(campo("ANO")));
    const std::string resposta = console_.ManagerPostConta(
        campo("EDOC_HOST"), campo("EDOC_PORTA"),
        U_eDoc::CookieManager(campo("CNPJ"), campo("EDOC_GRUPO"), campo("EDOC_USUARIO"), campo("EDOC_SENHA")),
        tipo_ == 0 ? "/ManagerAPIWeb/nfe/inutiliza" : "/ManagerAPIWeb/nfse/inutiliza",
        {U_eDoc::CampoPost("Grupo", campo("EDOC_GRUPO")), U_eDoc::CampoPost("CNPJ", campo("CNPJ")),
         U_eDoc::CampoPost("Ano", ano),
         U_eDoc::CampoPost("Serie", numero(edtSerie)), U_eDoc::CampoPost("NFIni", numero(edtFaixaInicial)),
         U_eDoc::CampoPost("NFFin", numero(edtFaixaFinal)), U_eDoc::CampoPost("Justificativa", edtMotivo->Text())});
    // Raises on a refusal, which keeps the next call from storing a range the manager did not
    // accept.
    U_Inutilizacao_eDoc::validaException(resposta);
    validaRetornoInutilizacao(resposta);
}

void TF_Inutilizacao_eDoc::validaRetornoInutilizacao(const std::string& Resposta)
{
    const auto lido = U_Inutilizacao_eDoc::lerRetornoNFe(Resposta);
    setarProtocolo(lido.protocolo);
    setarRetorno(lido.mensagem);
    const auto campo = [&](const char* nome) -> platform::db::Field& { return Q_inutilizacaoEdoc.FieldByName(nome); };
    // The fields are filled only now, since the entries are not bound to them.
    campo("SERIE").SetValue(Variant(edtSerie->Value()));
    campo("NUMERO_INICIAL").SetValue(Variant(edtFaixaInicial->Value()));
    campo("NUMERO_FINAL").SetValue(Variant(edtFaixaFinal->Value()));
    campo("MOTIVO").SetValue(Variant(edtMotivo->Text()));
    // The operation chosen last: a choice made after typing began must not be lost.
    campo("INDICADOR_OPERACAO").SetValue(Variant(cmbOperacao->ItemIndex()));
    campo("NUMERO_PROTOCOLO").SetValue(Variant(protocolo_));
    // The order matters: Post closes the edit into the cache, ApplyUpdates sends the insert, and
    // CommitUpdates then clears the cache so the row is not sent again.
    Q_inutilizacaoEdoc.Post();
    Q_inutilizacaoEdoc.ApplyUpdates();
    Q_inutilizacaoEdoc.CommitUpdates();
    MessageDlg(retorno_, MsgDlgType::Information, mbOK);
    // The list is read again to show the new row, and the entries are then cleared for the next
    // range.
    AbreInutilizacoes();
    AbreRegistroVazio();
}
