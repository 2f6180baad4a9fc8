#include "finance/U_Titulo_Pagar_Detalhe_Modalidade.h"

#include "core/U_TALVO.h"
#include "core/U_TALVO_Controles.h"
#include "core/U_TALVO_Utilitarios.h"
#include "finance/U_Banco.h"
#include "finance/U_TipoCodBar.h"
#include "finance/U_Titulo_Pagar_Detalhe_Modalidade_Controles.h"
#include "finance/U_Titulo_Pagar_Detalhe_Modalidade_Pix.h"
#include "platform/db/Database.h"
#include "platform/db/engine/Session.h"
#include "platform/text/Money.h"
#include "platform/text/Strings.h"
#include "platform/db/Query.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/Dialogs.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <stdexcept>

using platform::db::DataType;
using platform::db::Dataset;
using platform::text::DateTime;
using platform::text::Variant;

namespace U_Titulo_Pagar_Detalhe_Modalidade {

namespace {

bool SoDigitos(const std::string& texto)
{
    return !texto.empty()
        && std::all_of(texto.begin(), texto.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

bool CampoFlutuante(const platform::db::Field& campo)
{
    return campo.DataType() == DataType::Float || campo.DataType() == DataType::Currency
        || campo.DataType() == DataType::BCD;
}

std::string TextoDoCampo(const platform::db::Field& campo)
{
    if (campo.IsNull())
        return {};
    return CampoFlutuante(campo) ? platform::text::FormatFloat("0.##", campo.AsFloat()) : campo.AsString();
}

[[noreturn]] void Recusa(const std::string& mensagem)
{
    platform::ui::MessageDlg(mensagem, platform::ui::MsgDlgType::Error, platform::ui::mbOK);
    platform::db::Abort();
}

void EscrevePedaco(platform::db::Field& campo, const std::string& pedaco)
{
    if (campo.IsNull()) {
        if (campo.FieldName() == "VALOR_DOCUMENTO")
            campo.SetAsFloat(platform::text::StrToFloat(pedaco) / 100);
        else
            campo.SetAsString(pedaco);
        return;
    }
    campo.SetAsString(TextoDoCampo(campo) + pedaco);
}

}

std::vector<LinhaLeiaute> LeLeiaute(double IdTipoCodBar, int Tipo)
{
    platform::db::Query consulta("Q_Leiaute", "Data_Base");
    consulta.SQL().Add("SELECT DESCRICAO, NOME_CAMPO, POSICAO, TAMANHO");
    consulta.SQL().Add("  FROM talvo_fin.V_Config_Boleto");
    consulta.SQL().Add(" WHERE NVL(ID_TIPO_CODBAR, 0) = :ID_TIPO_CODBAR");
    consulta.SQL().Add("   AND TIPO = :TIPO");
    consulta.SQL().Add(" ORDER BY ORDEM");
    consulta.ParamByName("ID_TIPO_CODBAR").SetValue(IdTipoCodBar);
    consulta.ParamByName("TIPO").SetValue(Tipo);
    consulta.Open();
    std::vector<LinhaLeiaute> leiaute;
    for (; !consulta.Eof(); consulta.Next())
        leiaute.push_back({consulta.FieldByName("DESCRICAO").AsString(), consulta.FieldByName("NOME_CAMPO").AsString(),
                           consulta.FieldByName("POSICAO").AsInteger(), consulta.FieldByName("TAMANHO").AsInteger()});
    return leiaute;
}

int PosicaoMaxima(const std::vector<LinhaLeiaute>& Leiaute)
{
    int maxima = 0;
    for (const auto& linha : Leiaute)
        maxima = std::max(maxima, linha.Posicao + linha.Tamanho - 1);
    return maxima;
}

void SetarCodBarraBoleto(Dataset& Registro, const std::vector<LinhaLeiaute>& Leiaute, const std::string& Codigo)
{
    if (Leiaute.empty())
        return;
    const int posicao_maxima = PosicaoMaxima(Leiaute);
    if (static_cast<int>(Codigo.size()) < posicao_maxima)
        Recusa(std::string(kDigitosInsuficientes) + "\nExistem campos parametrizados que vão até a posição "
               + std::to_string(posicao_maxima) + " e o código de barras informado possui apenas "
               + std::to_string(Codigo.size()) + " posições.");
    std::map<std::string, Variant> anteriores;
    for (const auto& linha : Leiaute)
        anteriores.emplace(linha.NomeCampo, Registro.FieldByName(linha.NomeCampo).AsVariant());
    try {
        for (const auto& [nome, valor] : anteriores)
            Registro.FieldByName(nome).Clear();
        for (const auto& linha : Leiaute)
            EscrevePedaco(Registro.FieldByName(linha.NomeCampo),
                          Codigo.substr(static_cast<size_t>(linha.Posicao - 1), static_cast<size_t>(linha.Tamanho)));
    } catch (...) {
        // a piece that cannot be written puts every column of the layout back as it was
        for (const auto& [nome, valor] : anteriores)
            Registro.FieldByName(nome).SetAsVariant(valor);
        throw;
    }
}

const std::string& SQL_Boleto()
{
    static const std::string sql = "SELECT /*PRG #6018 */ '/*DESCRICAO_CAMPO*/' DESCRICAO_CAMPO, '/*VALOR_CAMPO*/' "
                                   "VALOR_CAMPO, '/*NOME_CAMPO*/' NOME_CAMPO FROM DUAL";
    return sql;
}

void DefineGridCamposBoleto(platform::db::Query& Q_Grid, platform::db::UpdateSQL& Upd_Grid)
{
    Q_Grid.SetCachedUpdates(true);
    Q_Grid.UpdateObject = &Upd_Grid;
    Q_Grid.BeforeInsert = [](Dataset&) { platform::db::Abort(); };
}

namespace {

// A value as a text literal of the statement.
std::string Literal(const std::string& Valor)
{
    return platform::text::StringReplace(Valor, "'", "''", platform::text::rfReplaceAll);
}

}

void MontaGridCamposBoleto(platform::db::Query& Q_Grid, const Dataset& Registro, const std::vector<LinhaLeiaute>& Leiaute)
{
    Q_Grid.Close();
    std::set<std::pair<std::string, std::string>> vistos;
    std::string sql;
    for (const auto& linha : Leiaute) {
        if (!vistos.insert({linha.Descricao, linha.NomeCampo}).second)
            continue;
        const std::string valor = TextoDoCampo(Registro.FieldByName(linha.NomeCampo));
        std::string copia = SQL_Boleto();
        copia = platform::text::StringReplace(copia, "/*NOME_CAMPO*/", Literal(linha.NomeCampo), platform::text::rfReplaceAll);
        copia = platform::text::StringReplace(copia, "/*DESCRICAO_CAMPO*/", Literal(linha.Descricao),
                                              platform::text::rfReplaceAll);
        copia = platform::text::StringReplace(copia, "/*VALOR_CAMPO*/", Literal(valor.empty() ? " " : valor),
                                              platform::text::rfReplaceAll);
        sql += (sql.empty() ? "" : " UNION ALL ") + copia;
    }
    if (sql.empty())
        return;
    Q_Grid.SQL().SetText(sql);
    Q_Grid.Open();
}

void SetaValorCampoBoleto(Dataset& Q_Grid, Dataset& Registro, bool todosCampos)
{
    const auto estado = Registro.State();
    if ((estado != platform::db::DatasetState::Insert && estado != platform::db::DatasetState::Edit)
        || !Q_Grid.Active() || Q_Grid.IsEmpty())
        return;
    auto copia = [&] {
        const std::string nome = Q_Grid.FieldByName("NOME_CAMPO").AsString();
        if (!nome.empty())
            Registro.FieldByName(nome).SetAsString(Q_Grid.FieldByName("VALOR_CAMPO").AsString());
    };
    if (!todosCampos) {
        copia();
        return;
    }
    for (Q_Grid.First(); !Q_Grid.Eof(); Q_Grid.Next())
        copia();
}

std::string ConfereCodigoDigitado(const std::string& Codigo, bool LinhaDigitavel)
{
    // Only a too-long code is refused by its length; a short one fails its check digits.
    if (Codigo.size() > (LinhaDigitavel ? 47u : 44u))
        return LinhaDigitavel ? kTamanhoLinha : kTamanhoCodigoBarra;
    if (LinhaDigitavel)
        return SoDigitos(Codigo) && U_TALVO::ValidaLinhaDigitavel(Codigo)
            ? std::string()
            : "Atenção! Linha Digitável Incorreta!\rDac´s da Linha Digitável não conferem!";
    return SoDigitos(Codigo) && U_TALVO::ValidaCodigoBarras(Codigo)
        ? std::string()
        : "Atenção! Código de Barra Incorreto!\rDígito verificador do Código de Barras não confere!";
}

namespace {

// The YYYYMMDD at position 20, or at 24 for segment 6; 0 when it is no date or before the issue.
DateTime VencimentoCodBarra(const std::string& Codigo, DateTime DataEmissao)
{
    const size_t inicio = Codigo.size() > 1 && Codigo[1] == '6' ? 23 : 19;
    const std::string data = Codigo.substr(inicio, 8);
    DateTime vencimento;
    if (!SoDigitos(data) || data.size() != 8
        || !platform::text::TryEncodeDate(std::stoi(data.substr(0, 4)), std::stoi(data.substr(4, 2)),
                                          std::stoi(data.substr(6, 2)), vencimento)
        || DataEmissao > vencimento)
        return DateTime();
    return vencimento;
}

}

TCodBarFEBRABAN DecodificaCodBarFebraban(const std::string& Codigo, DateTime DataEmissao)
{
    TCodBarFEBRABAN registro;
    if (Codigo.size() > 44)
        Recusa(kTamanhoCodigoBarra);
    // A shorter code or one with other characters cannot hold its general check digit.
    const int base = Codigo.size() > 2 && (Codigo[2] == '6' || Codigo[2] == '7') ? 10 : 11;
    if (Codigo.size() != 44 || !SoDigitos(Codigo)
        || U_TALVO::DigitoModulo(Codigo.substr(0, 3) + Codigo.substr(4), base) != Codigo[3] - '0')
        Recusa("Atenção! Dígito Verificador não confere!");
    registro.codigoBarra = Codigo;
    registro.Valor = platform::text::FromCents(std::stoll(Codigo.substr(4, 11)));
    registro.DataVencimento = VencimentoCodBarra(Codigo, DataEmissao);
    std::string* blocos[] = {&registro.linhaDigitavelBloco1, &registro.linhaDigitavelBloco2,
                             &registro.linhaDigitavelBloco3, &registro.linhaDigitavelBloco4};
    for (size_t i = 0; i < 4; ++i) {
        const std::string bloco = Codigo.substr(i * 11, 11);
        *blocos[i] = bloco + std::to_string(U_TALVO::DigitoModulo(bloco, base));
    }
    return registro;
}

bool CodBarraTemVencimento(const std::string& Codigo, DateTime DataEmissao)
{
    return Codigo.size() == 44 && VencimentoCodBarra(Codigo, DataEmissao) > DateTime();
}

}


using namespace platform::ui;

platform::ui::ComponentRef<TF_Titulo_Pagar_Detalhe_Modalidade> F_Titulo_Pagar_Detalhe_Modalidade;

namespace U_Titulo_Pagar_Detalhe_Modalidade {

const std::vector<std::string>& ColunasModalidade()
{
    static const std::vector<std::string> colunas = {
        "ID_TITULO_PAGAR_MODALIDADE", "SEQUENCIAL_TITULO_PAGAR", "VALOR", "MODALIDADE_PAGAMENTO",
        "DESCRICAO_MODALIDADE", "CODIGO_BANCO_MODALIDADE", "RAZAO_SOCIAL_FAVORECIDO", "TIPO_PESSOA_FAVORECIDO",
        "CNPJ_CPF_FAVORECIDO", "CODIGO_BANCO_FORNECEDOR", "CODIGO_AGENCIA_FORNECEDOR", "DIGITO_AGENCIA_FORNECEDOR",
        "CONTA_CORRENTE_FORNECEDOR", "DIGITO_CONTA_FORNECEDOR", "TIPO_CONTA", "TIPO_DOCUMENTO", "CAMPO_LIVRE",
        "FINALIDADE_DOC", "FINALIDADE_TED", "COMP_TIPO_SERVICO", "CODIGO_COMPENSACAO", "INDICATIVO_FORMA_PAGAMENTO",
        "INSTRUCAO", "HORA_CONSULTA_SALDO", "CODIGO_BANCO", "MOEDA", "DIGITO_CODIGO_BARRA", "FATOR_VENCIMENTO",
        "VALOR_DOCUMENTO", "CARTEIRA", "NOSSO_NUMERO", "ID_TIPO_CODBAR", "CODIGO_BARRA_BOLETO",
        "LINHA_DIGITAVEL_BOLETO", "DATA_VENCIMENTO_BOLETO", "DATA_PAGAMENTO_BOLETO", "CODIGO_RASTREAMENTO",
        "RECONHECIMENTO_DIVIDA", "CODIGO_MOTIVO_ALEGACAO", "ID_PARAMETRO_PAGAMENTO_INSS", "TIPO_CONTRIBUINTE",
        "ID_CONTRIBUINTE", "NOME_CONTRIBUINTE", "CODIGO_RECEITA_TRIBUTO", "NUMERO_REFERENCIA_TRIBUTO",
        "CODIGO_DIVIDA_ATIVA", "INSCRICAO_ESTADUAL", "NUMERO_PARCELA_NOTIFICACAO", "EXERCICIO",
        "VALOR_RECEITA_BRUTA_ACUMULADA", "VALOR_OUTRAS_ENTIDADES", "VALOR_HONORARIO", "RENAVAM", "NOVO_RENAVAM",
        "UNIDADE_FEDERATIVA", "CODIGO_MUNICIPIO", "PLACA", "PAGAMENTO_FGTS", "ID_FGTS", "NUMERO_LACRE_CONECT_SOCIAL",
        "DIGITO_LACRE_CONECT_SOCIAL", "CODIGO_INDICE", "CODIGO_FILIAL", "CODIGO_EMPRESA_LOCAL",
        "RAZAO_SOCIAL_PAGADOR", "TIPO_PESSOA_PAGADOR", "CNPJ_CPF_PAGADOR", "RAZAO_SOCIAL_SACADOR",
        "TIPO_PESSOA_SACADOR", "CNPJ_CPF_SACADOR", "TIPO_CHAVE", "CHAVE_PIX", "PIX_QRCODE"};
    return colunas;
}

namespace {

struct TabBanco {
    double Codigo;
    const char* Nome;
    const char* Titulo;
    // For 237: the tab of the "CNAB 240" layout or of the others.
    int Cnab240;
};
const TabBanco kTabs[] = {
    {1, "TabBrasil", "Banco do Brasil", -1},   {33, "TabSantander", "Santander", -1},
    {41, "tabBanrisul", "Banrisul", -1},       {237, "TabBradesco", "Bradesco", 0},
    {237, "TabBradescoCNAB240", "Bradesco", 1}, {341, "TabItau", "Itaú", -1},
    {356, "TabReal", "Banco Real", -1},        {399, "TabHSBC", "HSBC", -1},
    {409, "TabUnibanco", "Unibanco", -1},      {422, "tabSafra", "Safra", -1},
    {637, "tabSofisa", "Sofisa", -1},          {745, "TabCitibank", "CitiBank", -1},
    {756, "TbSSicoob", "SICOOB", -1},
};

}

std::string TabDoBanco(double CodigoBanco, const std::string& leiaute_pagfor)
{
    const int cnab240 = leiaute_pagfor == "CNAB 240" ? 1 : 0;
    for (const auto& tab : kTabs)
        if (tab.Codigo == CodigoBanco && (tab.Cnab240 < 0 || tab.Cnab240 == cnab240))
            return tab.Nome;
    return {};
}

}

using namespace U_Titulo_Pagar_Detalhe_Modalidade;
using namespace U_Titulo_Pagar_Detalhe_Modalidade::Controles;

TF_Titulo_Pagar_Detalhe_Modalidade::TF_Titulo_Pagar_Detalhe_Modalidade(Component* AOwner, TituloPagarAberto& Titulo,
                                                                       platform::db::DataSource& DS_Titulo_Modalidade)
    : TF_DetailGrid2(AOwner, "F_Titulo_Pagar_Detalhe_Modalidade"), Titulo_(Titulo), DS_(DS_Titulo_Modalidade)
{
    Caption = "Modalidade de Pagamento";
    B_AtualizaCadForn = CriaBotaoBarra(*this, ToolBar1, "B_AtualizaCadForn", "&Atualizar Fornecedor",
                                       "Atualizar dados de conta corrente no cadastro do fornecedor", 130);
    B_AtualizaCadForn->OnClick = [this](Component* Sender) { B_AtualizaCadFornClick(Sender); };
    B_Leitor = CriaBotaoBarra(*this, ToolBar1, "B_Leitor", "&Leitor",
                              "Possibilita configurar o Dispositivo Óptico (Leitor CodBar)", 70);
    B_Leitor->OnClick = [this](Component* Sender) { B_LeitorClick(Sender); };
    DBEdit2 = Campo(*this, this, "DBEdit2", DS_, "CODIGO_BANCO_MODALIDADE", 8, 48, 60);
    DBEdit2->OnExit = [this](Component* Sender) { DBEdit2Exit(Sender); };
    DBText_BancoModalidade = Texto(*this, this, "DBText_BancoModalidade", DS_, "BANCO_MODALIDADE", 140, 50, 300);
    B_PesquisaBanco = Posiciona(new Button(this, "B_PesquisaBanco", this), 72, 48, 28);
    B_PesquisaBanco->Caption = "...";
    B_PesquisaBanco->OnClick = [this](Component* Sender) { B_PesquisaBancoClick(Sender); };
    PesquisaPorF3(DBEdit2, B_PesquisaBanco);
    B_CadastroBanco = Posiciona(new Button(this, "B_CadastroBanco", this), 452, 48, 70, 23);
    B_CadastroBanco->Caption = "Bancos";
    B_CadastroBanco->Hint = "Cadastrar Bancos";
    B_CadastroBanco->OnClick = [](Component*) { U_Banco::CadastrarBancos(); };

    Width = 900;
    Height = 700;
    PageControl1 = Posiciona(new PageControl(this, "PageControl1", this), 8, 80, 876, 580);
    for (const auto& tab : kTabs) {
        auto* pagina = new TabSheet(this, tab.Nome, PageControl1);
        pagina->Caption = tab.Titulo;
        pagina->TabVisible = false;
        TabsBanco.push_back(pagina);
    }
    TabBradesco = dynamic_cast<TabSheet*>(FindComponent("TabBradesco"));
    TabHSBC = dynamic_cast<TabSheet*>(FindComponent("TabHSBC"));
    DefineGridCamposBoleto(Q_Grid, Upd_Grid);
    PageControl1->OnChange = [this](Component*) { ConfiguraTelaModalidade(); };

    CriaAbaBradesco();
    CriaAbaHSBC();
    CriaAbas();
    // Every handler the tabs name is bound: a tab built without one is refused at once.
    for (const auto& manipulador : Manipuladores())
        if (!ManipuladorLigado(*this, manipulador))
            throw std::logic_error(std::string("Manipulador sem ligação na tela de modalidade: ") + manipulador.Nome);
}

TF_Titulo_Pagar_Detalhe_Modalidade::~TF_Titulo_Pagar_Detalhe_Modalidade()
{
    ComPortLeitor.Close();
    DestroyComponents();
}

namespace {

// Whether a data control shows the field: bound to it, or a lookup listing it.
bool MostraCampo(const Control& controle, const std::string& campo)
{
    if (const auto* e = dynamic_cast<const DBEdit*>(&controle))
        return e->DataLink.FieldName() == campo;
    if (const auto* c = dynamic_cast<const DBComboBox*>(&controle))
        return c->DataLink.FieldName() == campo;
    if (const auto* l = dynamic_cast<const DBLookupComboBox*>(&controle))
        return l->ListField() == campo;
    return false;
}

Control* ControleDoCampo(const Control& pai, const std::string& campo)
{
    for (Control* c : pai.Controls()) {
        if (MostraCampo(*c, campo) && c->CanFocus())
            return c;
        if (Control* dentro = ControleDoCampo(*c, campo))
            return dentro;
    }
    return nullptr;
}

}

void TF_Titulo_Pagar_Detalhe_Modalidade::FocaCampo(const std::string& Campo)
{
    if (!Visible)
        return;  // not shown: nothing of it takes the focus
    if (Control* controle = ControleDoCampo(*this, Campo))
        controle->SetFocus();
}

std::optional<TF_Titulo_Pagar_Detalhe_Modalidade::PaginaBoleto> TF_Titulo_Pagar_Detalhe_Modalidade::PaginaDoBanco() const
{
    auto rotulo = [this](const std::string& nome) { return dynamic_cast<Label*>(FindComponent(nome)); };
    if (TabBradesco->TabVisible)
        return PaginaBoleto{ed_Codigo_Barra, rg_Linha_Barra, rotulo("lblBanco_TabSheet_terceiro"),
                            rotulo("lblTipoCodBar_TabSheet_terceiro"), edBanco};
    if (TabHSBC->TabVisible)
        return PaginaBoleto{edtCodBarHSBC, rgTipoLayoutHSBC, rotulo("lblBanco_TabSheet2"), rotulo("lblTipoCodBar_TabSheet2"),
                            DBEdit13};
    if (const Aba* aba = AbaVisivel())
        return PaginaDaAba(*aba);
    return std::nullopt;
}

void TF_Titulo_Pagar_Detalhe_Modalidade::FormShow(Component* Sender)
{
    FirstTabField = DBEdit2;
    MainTable = dynamic_cast<platform::db::Query*>(DS_.DataSet());
    B_Novo->Enabled = Titulo_.utiliza_devolucao() == 0;
    if (MainTable->State() == platform::db::DatasetState::Edit)
        leiaute_pagfor = MainTable->FieldByName("LEIAUTE_PAGFOR").AsString();
    dynamic_cast<Control*>(FindComponent("pnlPagadorItau"))->Visible = false;
    MostraTabBanco();
    TF_DetailGrid2::FormShow(Sender);
    Q_Grid.Close();
    if (const std::string modalidade = MainTable->FieldByName("MODALIDADE_PAGAMENTO").AsString();
        modalidade != "45" && modalidade != "47" && !edBancoCredito->Text().empty())
        BancoCreditoBradescoExit(edBancoCredito);
    LimpaEntradasCodBarra();
    AplicaModalidadeGravada();
    dynamic_cast<TabSheet*>(FindComponent("TabPix"))->TabVisible = false;
    AplicaFormaLancamentoBB();
    ConfiguraTelaModalidade();
    if (const auto* observacao = Titulo_.TituloAtual().FindField("OBSERVACAO_PAGFOR"))
        dynamic_cast<Label*>(FindComponent("lblObservacaoPagfor"))->Caption = observacao->AsString();
    PreencheContaFornecedor();
    LimpaPixAoMostrar(*MainTable);
    const double favorecido = Titulo_.TituloAtual().FieldByName("CODIGO_FAVORECIDO").AsFloat();
    B_AtualizaCadForn->Enabled = favorecido == 0;
    ConfiguraLeitorCodBar();
    if (Titulo_.v_nota_entrada_fechado()) {
        U_TALVO::HabilitaControles(*PageControl1, false);
        for (Control* controle : std::initializer_list<Control*>{DBEdit2, B_PesquisaBanco, B_CadastroBanco, B_Novo,
                                                                  B_Grava, B_AtualizaCadForn, B_Leitor})
            controle->Enabled = false;
    }
    if (favorecido > 0)
        TravaContaFavorecido();
    NovoCodBanco = MainTable->FieldByName("CODIGO_BANCO_FORNECEDOR").AsFloat();
}

// A title naming a favoured party: its account and names are read-only, and every read-only edit
// is painted as such.
void TF_Titulo_Pagar_Detalhe_Modalidade::TravaContaFavorecido()
{
    TravaFavorecido();
    static const std::set<std::string> bloqueados = {"CODIGO_BANCO_FORNECEDOR", "CODIGO_AGENCIA_FORNECEDOR",
                                                     "DIGITO_AGENCIA_FORNECEDOR", "DIGITO_CONTA_FORNECEDOR",
                                                     "RAZAO_SOCIAL_FAVORECIDO", "CONTA_CORRENTE_FORNECEDOR",
                                                     "CNPJ_CPF_FAVORECIDO"};
    for (Component* componente : Components())
        if (auto* edit = dynamic_cast<DBEdit*>(componente)) {
            if (bloqueados.contains(edit->DataLink.FieldName()))
                edit->ReadOnly = true;
            if (edit->ReadOnly)
                edit->Color = clBtnFace;
        }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::MostraTabBanco()
{
    const bool aberto = MainTable && MainTable->Active();
    const std::string nome =
        aberto ? TabDoBanco(MainTable->FieldByName("CODIGO_BANCO_MODALIDADE").AsFloat(), leiaute_pagfor) : "";
    for (TabSheet* tab : TabsBanco) {
        tab->TabVisible = tab->Name() == nome;
        if (tab->TabVisible)
            PageControl1->SetActivePage(tab);
    }
    V_ModalidadePagamento.clear();
    const double banco = aberto ? MainTable->FieldByName("CODIGO_BANCO_MODALIDADE").AsFloat() : 0;
    if (banco == 41 || banco == 422 || banco == 637 || banco == 756)
        AbreConsultasModalidadeBanco(banco);
    ConfiguraTelaModalidade();
}

// The paying bank's modality, purpose, service and TED lookups.
void TF_Titulo_Pagar_Detalhe_Modalidade::AbreConsultasModalidadeBanco(double Banco)
{
    for (auto* consulta : {&Q_ModalidadePagFor, &Q_FinalidadeDocPagto, &Q_CompTipoServicoPagto, &Q_FinalidadeTedPagto}) {
        consulta->Close();
        consulta->ParamByName("codigo_banco").SetValue(Banco);
        consulta->Open();
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::DBEdit2Exit(Component*)
{
    const auto& banco = MainTable->FieldByName("CODIGO_BANCO_MODALIDADE");
    if (!banco.IsNull() && banco.AsFloat() != 0) {
        AssumeBancoFornecedor();
        const auto registro = U_TALVO::RetornaRegistro("TALVO_FIN.BANCO", "NOME, LEIAUTE_PAGFOR", "CODIGO_BANCO",
                                                       " REMESSA_PAGAMENTO_ELETRONICO IS NOT NULL ", banco.AsVariant());
        MainTable->FieldByName("BANCO_MODALIDADE").SetAsString(registro ? registro->ParamByName("NOME").AsString() : "");
        leiaute_pagfor = registro ? registro->ParamByName("LEIAUTE_PAGFOR").AsString() : "";
        if (platform::text::Trim(leiaute_pagfor).empty()) {
            for (TabSheet* tab : TabsBanco)
                tab->TabVisible = false;
            MessageDlg("Banco não Localizado! Por favor, verifique!", MsgDlgType::Error, mbOK);
            Abort();
        }
    }
    MostraTabBanco();
}

// The paying banks: only those set up for electronic payment files.
void TF_Titulo_Pagar_Detalhe_Modalidade::B_PesquisaBancoClick(Component*)
{
    DBEdit2->SetFocus();
    const Variant escolhido = EscolhePesquisaGlobal(
        {"SELECT /*PRG #6018 */ Nome \"Nome\", Codigo_Banco \"Código\" FROM Talvo_Fin.Banco",
         " WHERE REMESSA_PAGAMENTO_ELETRONICO IS NOT NULL AND UPPER(Nome) LIKE :wordsearch"},
        2, true);
    if (escolhido.IsNull())
        return;
    MainTable->FieldByName("CODIGO_BANCO_MODALIDADE").SetAsFloat(escolhido.AsFloat());
    DBEdit2Exit(DBEdit2);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::BancoBoletoExit(Component*)
{
    const auto& banco = MainTable->FieldByName("CODIGO_BANCO_FORNECEDOR");
    RotulaBancoCobranca();
    const bool semTipo = MainTable->FieldByName("ID_TIPO_CODBAR").IsNull();
    if ((!banco.IsNull() && banco.AsFloat() != NovoCodBanco) || semTipo) {
        NovoCodBanco = banco.AsFloat();
        const double padrao = U_TipoCodBar::TipoCodBarPadrao(NovoCodBanco);
        if (padrao > 0)
            MainTable->FieldByName("ID_TIPO_CODBAR").SetAsFloat(padrao);
    }
    TipoCodBarExit(nullptr);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::TipoCodBarExit(Component*)
{
    if (MainTable->FieldByName("CODIGO_BANCO_FORNECEDOR").IsNull()) {
        MessageBox("Informe o banco do fornecedor/pagamento para continuar!", ".:: Advertência ::.",
                   MB_OK | MB_ICONWARNING);
        if (const auto pagina = PaginaDoBanco(); pagina && pagina->Banco->CanFocus())
            pagina->Banco->SetFocus();
        Abort();
    }
    RotulaTipoCodBar();
    MontaGridCamposBoleto();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::SetarCodBarraBoleto()
{
    const auto pagina = PaginaDoBanco();
    if (!pagina || pagina->Codigo->Text().empty() || pagina->Codigo->Text() == "!")
        return;
    try {
        const auto leiaute =
            LeLeiaute(MainTable->FieldByName("ID_TIPO_CODBAR").AsFloat(), pagina->Leiaute->ItemIndex());
        U_Titulo_Pagar_Detalhe_Modalidade::SetarCodBarraBoleto(*MainTable, leiaute, pagina->Codigo->Text());
    } catch (...) {
        MontaGridCamposBoleto();
        throw;
    }
    MontaGridCamposBoleto();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::MontaGridCamposBoleto()
{
    const auto pagina = PaginaDoBanco();
    if (!pagina || MainTable->FieldByName("ID_TIPO_CODBAR").IsNull())
        return;
    U_Titulo_Pagar_Detalhe_Modalidade::MontaGridCamposBoleto(
        Q_Grid, *MainTable, LeLeiaute(MainTable->FieldByName("ID_TIPO_CODBAR").AsFloat(), pagina->Leiaute->ItemIndex()));
}

void TF_Titulo_Pagar_Detalhe_Modalidade::SetaValorCampoBoleto(bool todosCampos)
{
    if (MainTable)
        U_Titulo_Pagar_Detalhe_Modalidade::SetaValorCampoBoleto(Q_Grid, *MainTable, todosCampos);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::CodigoBoletoExit(Component* Sender)
{
    auto* edit = dynamic_cast<Edit*>(Sender);
    const auto pagina = PaginaDoBanco();
    if (!edit || !pagina || pagina->Codigo != edit)
        return;
    const bool linha = pagina->Leiaute->ItemIndex() == 1;
    if (MainTable->FieldByName("MODALIDADE_PAGAMENTO").AsString() == "31" && !edit->Text().empty()) {
        const std::string mensagem = ConfereCodigoDigitado(edit->Text(), linha);
        if (!mensagem.empty()) {
            MessageDlg(mensagem, MsgDlgType::Error, mbOK);
            edit->SetFocus();
            Abort();
        }
    }
    if (linha)
        SetarCodBarraBoleto();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::B_GravaClick(Component* Sender)
{
    if (Titulo_.utiliza_devolucao() != 1) {
        if (MainTable->FieldByName("MODALIDADE_PAGAMENTO").AsString() == "45")
            DBM_chave_pixExit(nullptr);
        TF_DetailGrid2::B_GravaClick(Sender);
        return;
    }
    // Driven by the return of goods: the key check on every row, the row posted and applied
    // without a transaction of its own.
    DBM_chave_pixExit(nullptr);
    try {
        MainTable->Post();
        MainTable->ApplyUpdates();
    } catch (...) {
        MainTable->Edit();
        throw;
    }
    MainTable->CommitUpdates();
    Close();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::Grava()
{
    const bool banrisul = MainTable->FieldByName("CODIGO_BANCO_MODALIDADE").AsFloat() == 41;
    const std::string modalidade = MainTable->FieldByName("MODALIDADE_PAGAMENTO").AsString();
    // "45" is any code the text "45" contains.
    const bool pixPorChave = !modalidade.empty() && std::string_view("45").find(modalidade) != std::string_view::npos;
    if (banrisul) {
        const std::string pix = "\"Transferências via PIX\"";
        auto recusa = [](const std::string& texto) {
            MessageBox(texto, ".:: Opção Não Disponível ::.", MB_OK | MB_ICONINFORMATION);
            Abort();
        };
        if (MainTable->FieldByName("CODIGO_COMPENSACAO").AsString() == "009" && !pixPorChave)
            recusa("Atenção: Somente é permitido PIX para Forma de Lançamento = " + pix);
        if (pixPorChave) {
            const std::string tipo = MainTable->FieldByName("TIPO_CHAVE").AsString();
            const std::string obrigatorio = "Atenção: para Forma de Lançamento = " + pix + " é obrigatório o campo ";
            if (tipo.empty())
                recusa(obrigatorio + "\"Tipo PIX\" prenchido! Por favor verifique");
            if (tipo != "05" && platform::text::Trim(MainTable->FieldByName("CHAVE_PIX").AsString()).empty())
                recusa(obrigatorio + "\"CHAVE PIX\" prenchido! Por favor verifique");
        }
    }
    TF_DetailGrid2::Grava();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::B_AtualizaCadFornClick(Component*)
{
    if (MessageBox("Confirma a atualização dos dados referente \n a banco, agência e conta-corrente no cadastro do fornecedor?",
                   ".:: Confirmação ::.", MB_YESNO | MB_ICONINFORMATION)
        != IDYES)
        return;
    // Overwriting a supplier's registry is an update: the user must hold the right.
    if (C_DetailGrid2::LeDireitos().NO_Update) {
        MessageBox("Não foi possível atualizar os dados no cad. do forncedor!", ".:: Advertência ::.",
                   MB_OK | MB_ICONWARNING);
        Abort();
    }
    const double banco = MainTable->FieldByName("CODIGO_BANCO_MODALIDADE").AsFloat();
    const std::string modalidade = MainTable->FieldByName("MODALIDADE_PAGAMENTO").AsString();
    const bool pix = (banco == 341 || banco == 237 || banco == 41 || banco == 637)
        && (modalidade == "45" || modalidade == "47");
    if (!pix) {
        AtualizaContaFornecedor();
        return;
    }
    DBM_chave_pixExit(nullptr);
    platform::db::Query atualiza("Q_AtualizaFornecedor", "Data_Base");
    atualiza.SQL().Add("UPDATE /*PRG #6018 */ talvo_mat.fornecedor");
    atualiza.SQL().Add("   SET tipo_chave = :tipo_chave, chave_pix = :chave_pix");
    atualiza.ParamByName("tipo_chave").SetValue(MainTable->FieldByName("TIPO_CHAVE").AsVariant());
    atualiza.ParamByName("chave_pix").SetValue(MainTable->FieldByName("CHAVE_PIX").AsVariant());
    AtualizaFornecedor(atualiza);
}

// The row's bank, agency and account become the supplier's registered ones.
void TF_Titulo_Pagar_Detalhe_Modalidade::AtualizaContaFornecedor()
{
    platform::db::Query atualiza("Q_AtualizaFornecedor", "Data_Base");
    atualiza.SQL().Add("UPDATE /*PRG #6018 */ talvo_mat.fornecedor");
    atualiza.SQL().Add("   SET codigo_banco = :codigo_banco, codigo_agencia = :codigo_agencia,");
    atualiza.SQL().Add("       digito_agencia = :digito_agencia, conta_corrente_fornecedor = :conta_corrente_fornecedor,");
    atualiza.SQL().Add("       digito_conta_corrente = :digito_conta_corrente");
    atualiza.ParamByName("codigo_banco").SetValue(MainTable->FieldByName("CODIGO_BANCO_FORNECEDOR").AsVariant());
    // Agency and account stay text: their leading zeros are part of them.
    atualiza.ParamByName("codigo_agencia").SetValue(Variant(MainTable->FieldByName("CODIGO_AGENCIA_FORNECEDOR").AsString()));
    atualiza.ParamByName("digito_agencia").SetValue(MainTable->FieldByName("DIGITO_AGENCIA_FORNECEDOR").AsVariant());
    atualiza.ParamByName("conta_corrente_fornecedor")
        .SetValue(Variant(MainTable->FieldByName("CONTA_CORRENTE_FORNECEDOR").AsString()));
    atualiza.ParamByName("digito_conta_corrente").SetValue(MainTable->FieldByName("DIGITO_CONTA_FORNECEDOR").AsVariant());
    AtualizaFornecedor(atualiza);
    MessageBox("Dados atualizados!", ".:: Advertência ::.", MB_OK | MB_ICONWARNING);
}

// Runs a supplier update on the title's supplier; a refused one is reported and stops.
void TF_Titulo_Pagar_Detalhe_Modalidade::AtualizaFornecedor(platform::db::Query& Atualiza)
{
    Atualiza.SQL().Add(" WHERE codigo_fornecedor = :codigo_fornecedor");
    Atualiza.ParamByName("codigo_fornecedor").SetValue(Titulo_.TituloAtual().FieldByName("CODIGO_FORNECEDOR").AsVariant());
    try {
        Atualiza.ExecSQL();
    } catch (const platform::db::OracleError&) {
        MessageBox("Não foi possível atualizar os dados no cad. do forncedor!", ".:: Advertência ::.",
                   MB_OK | MB_ICONWARNING);
        Abort();
    }
}
