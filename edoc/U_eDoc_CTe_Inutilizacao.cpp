#include "edoc/U_eDoc_CTe_Inutilizacao.h"

#include "edoc/U_eDoc.h"
#include "edoc/U_Inutilizacao_eDoc.h"

#include "core/C_PesquisaGlobal5.h"
#include "core/U_CodificaTextoURL.h"
#include "core/U_TALVO.h"
#include "core/U_TALVO_Utilitarios.h"
#include "platform/os/Settings.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"

#include <cmath>
#include <sstream>

using namespace platform::ui;
using platform::db::Query;
using platform::text::Variant;

namespace U_eDoc_CTe_Inutilizacao {

Resultado lerRetorno(const std::string& Resposta)
{
    U_Inutilizacao_eDoc::validaException(Resposta, U_Inutilizacao_eDoc::LeituraRecusa::CTe);
    std::string texto = platform::text::Trim(Resposta);
    for (char& c : texto)
        if (c == '|' || c == ';')
            c = ' ';
    std::istringstream palavras(texto);
    Resultado resultado;
    std::string codigo;
    palavras >> resultado.protocolo >> codigo;
    std::getline(palavras, resultado.mensagem);
    resultado.mensagem = platform::text::Trim(resultado.mensagem);
    if (resultado.protocolo.empty() || codigo.empty())
        throw std::runtime_error(Resposta);
    return resultado;
}

}

namespace {

const char* kEmitentes = "SELECT E.ID_ENTIDADE, E.CODIGO_ENTIDADE, E.NOME, E.RAZAO_SOCIAL, TALVO.SO_NUMERO(E.CPF_CNPJ) CNPJ "
                         "FROM TALVO_VEN.ENTIDADE E WHERE EXISTS (SELECT 1 FROM TALVO_VEN.TRANSPORTADORA T "
                         "WHERE T.ID_ENTIDADE = E.ID_ENTIDADE AND T.GERAR_CONHECIMENTO_TRANSPORTE = 1)";

// A lookup with its values bound.
std::unique_ptr<Query> Consulta(const std::string& SQL, std::initializer_list<std::pair<const char*, Variant>> Valores)
{
    auto query = std::make_unique<Query>("", "data_base");
    query->SQL().SetText(SQL);
    for (const auto& [nome, valor] : Valores)
        query->ParamByName(nome).SetValue(valor);
    query->Open();
    return query;
}

}

TF_Inutilizacao_CTe::TF_Inutilizacao_CTe(Component* AOwner, TF_eDoc& Console)
    : TF_DetailGrid5(AOwner, "F_Inutilizacao_CTe"), console_(Console)
{
    using U_Inutilizacao_eDoc::CampoRotulado;
    Caption = "Inutilização CTe";
    Width = 640;
    Height = 420;
    Position = FormPosition::ScreenCenter;
    B_Novo->Visible = false;
    Novo1->Visible = false;
    B_Grava->Caption = "&Inutilizar";
    B_Grava->Hint = "Inutiliza faixa de numeração";
    cbEmpresa = CampoRotulado<ComboBox>(*this, "cbEmpresa", "Empresa", 40, 300);
    cbEmpresa->Style = ComboStyle::DropDownList;
    edtEmitente = CampoRotulado<NumEdit>(*this, "edtEmitente", "Emitente", 66, 80);
    edtEmitente->DisplayFormat = "0";
    lblEmitente = new Label(this, "lblEmitente", this);
    lblEmitente->Left = 210;
    lblEmitente->Top = 70;
    lblEmitente->Width = 300;
    edtSerie = CampoRotulado<NumEdit>(*this, "edtSerie", "Série", 92, 60);
    edtFaixaInicial = CampoRotulado<NumEdit>(*this, "edtFaixaInicial", "Faixa Inicial", 118, 100);
    edtFaixaFinal = CampoRotulado<NumEdit>(*this, "edtFaixaFinal", "Faixa Final", 144, 100);
    for (NumEdit* n : {edtSerie, edtFaixaInicial, edtFaixaFinal})
        n->DisplayFormat = "0";
    edtMotivo = CampoRotulado<Edit>(*this, "edtMotivo", "Motivo", 170, 480);
    edtMotivo->MaxLength = 60;
    GridInutilizacoes = new DBGrid(this, "GridInutilizacoes", this);
    GridInutilizacoes->Left = 8;
    GridInutilizacoes->Top = 200;
    GridInutilizacoes->Width = 610;
    GridInutilizacoes->Height = 170;
    GridInutilizacoes->SetDataSource(&DS_Inutilizacoes);
    GridInutilizacoes->Columns = {{"SERIE", "Série", 40},           {"NUMERO_INICIAL", "Faixa Inicial", 80},
                                  {"NUMERO_FINAL", "Faixa Final", 80}, {"MOTIVO_FORMATADO", "Motivo", 200},
                                  {"DATA_CRIACAO", "Data", 80},       {"NUMERO_PROTOCOLO", "Protocolo", 110},
                                  {"USUARIO_CRIACAO", "Usuário", 80}};
    Q_inutilizacaoCTe.SQL().AddStrings(
        {"SELECT I.ID_CTE_INUTILIZACAO, I.SERIE, I.NUMERO_INICIAL, I.NUMERO_FINAL, I.DATA_CRIACAO, I.USUARIO_CRIACAO,",
         "       SUBSTR(I.MOTIVO, 1, 60) MOTIVO, I.CODIGO_EMPRESA, I.NUMERO_PROTOCOLO, I.ID_ENTIDADE_EMIT,",
         "       EM.RAZAO_SOCIAL, E.NOME, TALVO.SO_NUMERO(E.CPF_CNPJ) CNPJ",
         "  FROM TALVO_FIS.CTE_INUTILIZACAO I",
         "  LEFT JOIN TALVO_FIS.EMPRESA EM ON EM.CODIGO_EMPRESA = I.CODIGO_EMPRESA",
         "  LEFT JOIN TALVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = I.ID_ENTIDADE_EMIT",
         " WHERE I.ID_CTE_INUTILIZACAO = :ID_CTE_INUTILIZACAO"});
    Q_inutilizacaoCTe.SetCachedUpdates(true);
    Q_inutilizacaoCTe.UpdateObject = &UPD_inutilizacaoCTe;
    UPD_inutilizacaoCTe.InsertSQL.AddStrings(
        {"INSERT INTO TALVO_FIS.CTE_INUTILIZACAO (ID_CTE_INUTILIZACAO, SERIE, NUMERO_INICIAL, NUMERO_FINAL,",
         "  DATA_CRIACAO, USUARIO_CRIACAO, MOTIVO, CODIGO_EMPRESA, NUMERO_PROTOCOLO, ID_ENTIDADE_EMIT)",
         "VALUES (:ID_CTE_INUTILIZACAO, :SERIE, :NUMERO_INICIAL, :NUMERO_FINAL, SYSDATE, USER, :MOTIVO,",
         "  :CODIGO_EMPRESA, :NUMERO_PROTOCOLO, :ID_ENTIDADE_EMIT)"});
    Q_inutilizacaoCTe.AfterInsert = [](platform::db::Dataset& d) {
        d.FieldByName("ID_CTE_INUTILIZACAO").SetValue(Variant(U_TALVO::ProximaSequencia("TALVO_FIS.SQ_CTE_INUTILIZACAO")));
    };
    // Without a carrier of the company's own CNPJ the range is stored without a company.
    Q_inutilizacaoCTe.BeforePost = [this](platform::db::Dataset& d) {
        if (emitenteDefault_ == 0)
            d.FieldByName("CODIGO_EMPRESA").SetValue(Variant::Null());
    };
    Q_Empresa.SQL().Add("SELECT E.CODIGO_EMPRESA \"Empresa\", '(' || TO_CHAR(E.CODIGO_EMPRESA, 'FM09') || ') ' || "
                        "E.RAZAO_SOCIAL \"Razão Social\" FROM TALVO_FIS.EMPRESA E "
                        "JOIN TALVO.EMPRESAS_PERMITIDAS EP ON EP.CODIGO_EMPRESA = E.CODIGO_EMPRESA ORDER BY 2");
    Q_Inutilizacoes.SQL().Add("SELECT I.*, SUBSTR(I.MOTIVO, 1, 250) MOTIVO_FORMATADO FROM TALVO_FIS.CTE_INUTILIZACAO I "
                              "WHERE I.ID_ENTIDADE_EMIT = :ID_ENTIDADE_EMIT AND I.NUMERO_PROTOCOLO IS NOT NULL "
                              "ORDER BY I.DATA_CRIACAO DESC, I.ID_CTE_INUTILIZACAO DESC");
    cbEmpresa->OnChange = [this](Component*) {
        AbreHistorico();
        setarEmitenteDefault();
    };
    edtEmitente->OnExit = [this](Component* s) { edtEmitenteExit(s); };
    edtEmitente->OnKeyDown = [this](Component* s, int& Key, ShiftState Shift) { edtEmitenteKeyDown(s, Key, Shift); };
}

void TF_Inutilizacao_CTe::FormShow(Component* Sender)
{
    TF_DetailGrid5::FormShow(Sender);
    Q_Empresa.Close();
    Q_Empresa.Open();
    empresas_.clear();
    cbEmpresa->Items.clear();
    const int atual = U_TALVO::EmpresaAtual().IsNull() ? 0 : static_cast<int>(U_TALVO::EmpresaAtual().AsInt64());
    int indice = empresas_.empty() ? -1 : 0;
    for (; !Q_Empresa.Eof(); Q_Empresa.Next()) {
        empresas_.push_back(Q_Empresa.Fields()[0].AsInteger());
        cbEmpresa->Items.push_back(Q_Empresa.Fields()[1].AsString());
        if (empresas_.back() == atual || indice < 0)
            indice = static_cast<int>(empresas_.size()) - 1;
    }
    cbEmpresa->SetItemIndex(indice);
    Q_inutilizacaoCTe.Close();
    Q_inutilizacaoCTe.ParamByName("ID_CTE_INUTILIZACAO").SetValue(Variant::Null());
    Q_inutilizacaoCTe.Open();
    IniciaRegistro();
    setarEmitenteDefault();
}

void TF_Inutilizacao_CTe::IniciaRegistro()
{
    if (Q_inutilizacaoCTe.State() == platform::db::DatasetState::Browse)
        Q_inutilizacaoCTe.Append();
}

double TF_Inutilizacao_CTe::idEntidadeEmit()
{
    const auto& emitente = Q_inutilizacaoCTe.FieldByName("ID_ENTIDADE_EMIT");
    return emitente.IsNull() ? 0 : emitente.AsFloat();
}

int TF_Inutilizacao_CTe::Empresa() const
{
    const int i = cbEmpresa->ItemIndex();
    return i >= 0 && i < static_cast<int>(empresas_.size()) ? empresas_[i] : 0;
}

void TF_Inutilizacao_CTe::setarEmitenteDefault()
{
    emitenteDefault_ = 0;
    const auto padrao = Consulta(std::string(kEmitentes) + " AND TALVO.SO_NUMERO(E.CPF_CNPJ) = (SELECT TALVO.SO_NUMERO(CGC) "
                                                          "FROM TALVO_FIS.EMPRESA WHERE CODIGO_EMPRESA = :EMPRESA)",
                                 {{"EMPRESA", Variant(Empresa())}});
    if (!padrao->IsEmpty()) {
        Q_inutilizacaoCTe.FieldByName("ID_ENTIDADE_EMIT").SetValue(padrao->FieldByName("ID_ENTIDADE").AsVariant());
        emitenteDefault_ = padrao->FieldByName("ID_ENTIDADE").AsFloat();
        if (edtEmitente->Value() == 0)
            edtEmitente->SetValue(padrao->FieldByName("CODIGO_ENTIDADE").AsFloat());
    }
    edtEmitenteExit(edtEmitente);
}

void TF_Inutilizacao_CTe::edtEmitenteExit(Component*)
{
    const auto emitente = Consulta(std::string(kEmitentes) + " AND E.CODIGO_ENTIDADE = :CODIGO",
                                   {{"CODIGO", Variant(static_cast<double>(std::llround(edtEmitente->Value())))}});
    if (edtEmitente->Value() != 0)
        lblEmitente->Caption = emitente->IsEmpty() ? std::string() : emitente->FieldByName("NOME").AsString();
    Q_inutilizacaoCTe.FieldByName("ID_ENTIDADE_EMIT")
        .SetValue(emitente->IsEmpty() ? Variant::Null() : emitente->FieldByName("ID_ENTIDADE").AsVariant());
    Q_inutilizacaoCTe.FieldByName("NOME")
        .SetValue(emitente->IsEmpty() ? Variant::Null() : emitente->FieldByName("NOME").AsVariant());
    AbreHistorico();
}

// F3: the emitter chosen by its name; the exit runs also when the search is cancelled.
void TF_Inutilizacao_CTe::edtEmitenteKeyDown(Component* Sender, int& Key, ShiftState)
{
    if (Key != VK_F3)
        return;
    const Variant escolhido = F_PesquisaGlobal5->Open(
        "SELECT E.CODIGO_ENTIDADE \"Emitente\", E.RAZAO_SOCIAL \"Razão Social\", E.ID_ENTIDADE FROM (" +
            std::string(kEmitentes) + ") E ORDER BY E.NOME",
        3, 2, 1, pgWordSearch, "");
    if (!escolhido.IsNull()) {
        Q_inutilizacaoCTe.FieldByName("ID_ENTIDADE_EMIT").SetValue(escolhido);
        edtEmitente->SetValue(U_TALVO::PrimeiroValor({"SELECT CODIGO_ENTIDADE FROM TALVO_VEN.ENTIDADE WHERE ID_ENTIDADE = :ID"},
                                                     {{"ID", escolhido}})
                                  .AsFloat());
    }
    edtEmitenteExit(Sender);
}

void TF_Inutilizacao_CTe::AbreHistorico()
{
    Q_Inutilizacoes.Close();
    Q_Inutilizacoes.ParamByName("ID_ENTIDADE_EMIT").SetValue(Variant(idEntidadeEmit()));
    Q_Inutilizacoes.Open();
}

void TF_Inutilizacao_CTe::B_GravaClick(Component*)
{
    if (MessageDlg("Deseja realmente Inutilizar essa faixa de numeração?", MsgDlgType::Confirmation, mbYesNo) != mrYes)
        return;
    U_Inutilizacao_eDoc::verificaFaixa({edtSerie, edtFaixaInicial, edtFaixaFinal, edtMotivo}, idEntidadeEmit() == 0);
    try {
        Q_inutilizacaoCTe.FieldByName("CODIGO_EMPRESA").SetValue(Variant(Empresa()));
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string("Problemas ao Inutilizar numeração!\r") + e.what());
    }
    try {
        inutilizar();
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        MessageDlg(std::string("Problemas ao inutilizar faixa de numeração!\r") + e.what(), MsgDlgType::Error, mbOK);
    }
}

// The range is stored with the company chosen, once the manager accepted it.
void TF_Inutilizacao_CTe::inutilizar()
{
    const int empresa = Empresa();
    const auto parametros =
        Consulta("SELECT TO_CHAR(SYSDATE, 'YY') ANO, P.EDOC_USUARIO, P.EDOC_HOST, P.EDOC_PORTA, P.EDOC_GRUPO, P.EDOC_SENHA, "
                 "(SELECT TALVO.SO_NUMERO(E.CPF_CNPJ) FROM TALVO_VEN.ENTIDADE E WHERE E.ID_ENTIDADE = :EMITENTE) CNPJ "
                 "FROM TALVO_NFE.PARAMETROS P WHERE P.CODIGO_EMPRESA = :EMPRESA",
                 {{"EMITENTE", Variant(idEntidadeEmit())}, {"EMPRESA", Variant(empresa)}});
    if (parametros->IsEmpty())
        throw std::runtime_error("Parâmetros não cadastrados para empresa " + std::to_string(empresa) +
                                 "! Por Favor verifique!");
    const auto campo = [&](const char* nome) { return parametros->FieldByName(nome).AsString(); };
    const std::vector<std::string> linhas = {
        "Ano=" + campo("ANO"),
        "cnpj=" + campo("CNPJ"),
        "Serie=" + platform::text::FormatFloat("0", edtSerie->Value()),
        "CTIni=" + platform::text::FormatFloat("0", edtFaixaInicial->Value()),
        "CTFin=" + platform::text::FormatFloat("0", edtFaixaFinal->Value()),
        "Justificativa=" + edtMotivo->Text(),
    };
    std::string texto;
    for (const auto& l : linhas)
        texto += (texto.empty() ? "" : "\r\n") + l;
    std::vector<std::string> campos;
    for (const auto& l : linhas) {
        const auto igual = l.find('=');
        campos.push_back(U_eDoc::CampoPost(l.substr(0, igual), l.substr(igual + 1)));
    }
    campos.push_back(U_eDoc::CampoPost("arquivo", U_CodificaTextoURL::CodificaTextoURL(texto)));
    const std::string resposta = console_.ManagerPostConta(
        campo("EDOC_HOST"), campo("EDOC_PORTA"),
        U_eDoc::CookieManager(campo("CNPJ"), campo("EDOC_GRUPO"), campo("EDOC_USUARIO"), campo("EDOC_SENHA")),
        "/ManagerAPIWeb/cte/inutiliza", campos);
    const auto resultado = U_eDoc_CTe_Inutilizacao::lerRetorno(resposta);
    const auto registro = [&](const char* nome) -> platform::db::Field& { return Q_inutilizacaoCTe.FieldByName(nome); };
    registro("SERIE").SetValue(Variant(edtSerie->Value()));
    registro("NUMERO_INICIAL").SetValue(Variant(edtFaixaInicial->Value()));
    registro("NUMERO_FINAL").SetValue(Variant(edtFaixaFinal->Value()));
    registro("MOTIVO").SetValue(Variant(edtMotivo->Text()));
    registro("NUMERO_PROTOCOLO").SetValue(Variant(resultado.protocolo));
    Q_inutilizacaoCTe.Post();
    Q_inutilizacaoCTe.ApplyUpdates();
    Q_inutilizacaoCTe.CommitUpdates();
    // The next range keeps the company and the emitter.
    const Variant emitente = Variant(idEntidadeEmit());
    const Variant nome = registro("NOME").AsVariant();
    IniciaRegistro();
    registro("ID_ENTIDADE_EMIT").SetValue(emitente);
    registro("NOME").SetValue(nome);
    MessageDlg(resultado.mensagem, MsgDlgType::Information, mbOK);
    for (CustomEdit* e : std::initializer_list<CustomEdit*>{edtSerie, edtFaixaInicial, edtFaixaFinal, edtMotivo})
        e->SetText({});
    AbreHistorico();
}
