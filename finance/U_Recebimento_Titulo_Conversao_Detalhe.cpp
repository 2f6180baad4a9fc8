/*
 * Edits one new title of a conversion directly in the conversion form's dataset. A table of eight
 * coded columns drives the repeated controls: each column gets an edit, a search button and a
 * description label, and one index leads from any of them back to the table entry. A search stores
 * the chosen code and then runs the same step as leaving the edit, which refreshes the
 * description. FormShow reads the unified chart setting that the search and the final check rely
 * on, so it has to run before them. Saving ends by refreshing the conversion form's totals.
 */
#include "finance/U_Recebimento_Titulo_Conversao_Detalhe.h"

#include "core/U_TALVO.h"
#include "finance/U_Recebimento_Titulo_Conversao.h"
#include "finance/U_Titulo_Pagar_Detalhe_Modalidade_Controles.h"
#include "platform/db/Errors.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"

#include <cstring>
#include <string>

using namespace platform::ui;
using namespace U_Recebimento_Titulo_Conversao_Detalhe;
using platform::db::DatasetState;
using platform::text::Variant;
using U_Titulo_Pagar_Detalhe_Modalidade::Controles::Botao;
using U_Titulo_Pagar_Detalhe_Modalidade::Controles::EscolhePesquisaGlobal;
using U_Titulo_Pagar_Detalhe_Modalidade::Controles::Campo;
using U_Titulo_Pagar_Detalhe_Modalidade::Controles::PesquisaPorF3;
using U_Titulo_Pagar_Detalhe_Modalidade::Controles::Posiciona;
using U_Titulo_Pagar_Detalhe_Modalidade::Controles::Rotulo;

ComponentRef<TF_Recebimento_Titulo_Conversao_Detalhe> F_Recebimento_Titulo_Conversao_Detalhe;

namespace U_Recebimento_Titulo_Conversao_Detalhe {

namespace {

// The commitment search's restriction under the unified chart: leaf ledger accounts of the title's company or
// of the company whose branch it is.
constexpr const char* kEmpenhoContaContabil =
    "   AND E.CODIGO_EMPENHO IN (SELECT C.CONTA FROM TALVO_FIS.CONTA_CONTABIL C "
    "        WHERE (C.CODIGO_EMPRESA = :EMPRESA OR C.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA "
    "FROM TALVO_FIS.FILIAL F WHERE F.CODIGO_EMPRESA_FILIAL = :EMPRESA)) "
    "          AND TALVO_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(C.CODIGO_CONTA_CONTABIL) = 0)";

constexpr const char* kEmpresas =
    "SELECT RAZAO_SOCIAL \"Empresa\", CODIGO_EMPRESA \"Código\" FROM TALVO_FIS.EMPRESA "
    " WHERE UPPER(RAZAO_SOCIAL) LIKE UPPER(:WordSearch) AND TALVO.PERMISSAO_EMPRESA(CODIGO_EMPRESA) = 1";

}

// The position of an entry is its index in Codigos, Pesquisas and Descricoes and also sets its
// height on the form, so a new entry needs the size 8 changed in those arrays too. Retorno counts
// from 1: Espécie Cobrança selects its code first and has 1, the others select it second and have
// 2. The commitment search must keep its ORDER BY, because CodigoClick inserts a restriction in
// front of it.
const std::array<CampoCodigo, 8> kCamposCodigo = {{
    {"CODIGO_EMPRESA_LOCAL", "Local", kEmpresas, 2, "TALVO_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA",
     "RAZAO_SOCIAL_EMPRESA_ORIGEM", false},
    {"CODIGO_EMPRESA", "Empresa", kEmpresas, 2, "TALVO_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", nullptr, true},
    {"CODIGO_ESPECIE", "Espécie",
     "SELECT DESCRICAO \"Descrição\", CODIGO_ESPECIE \"Código\" FROM TALVO_FIN.ESPECIE_TITULO ORDER BY DESCRICAO", 2,
     "TALVO_FIN.ESPECIE_TITULO", "DESCRICAO", "CODIGO_ESPECIE", "DESCRICAO_ESPECIE_TITULO", false},
    {"CODIGO_REPRESENTANTE", "Agente",
     "SELECT RAZAO_SOCIAL \"Razão Social\", CODIGO_REPRESENTANTE \"Código\" FROM TALVO_FIN.REPRESENTANTE "
     " WHERE UPPER(RAZAO_SOCIAL) LIKE UPPER(:WordSearch)",
     2, "TALVO_FIN.REPRESENTANTE", "RAZAO_SOCIAL", "CODIGO_REPRESENTANTE", "RAZAO_SOCIAL_REPRESENTANTE", false},
    {"CODIGO_EMPENHO", "Empenho",
     "SELECT E.DESCRICAO \"Descrição\", E.CODIGO_EMPENHO \"Código\" FROM TALVO_GER.EMPENHO E "
     "  JOIN TALVO_GER.GRUPO_EMPENHO G ON G.CODIGO_GRUPO_EMPENHO = E.CODIGO_GRUPO_EMPENHO "
     " WHERE G.TIPO IN ('R', 'I') AND UPPER(E.DESCRICAO) LIKE UPPER(:WordSearch) ORDER BY E.CODIGO_EMPENHO",
     2, "TALVO_GER.EMPENHO", "DESCRICAO", "CODIGO_EMPENHO", "DESCRICAO_EMPENHO", false},
    {"ID_ESPECIE_COBRANCA", "Espécie Cobrança",
     "SELECT ID_ESPECIE_COBRANCA \"Código\", DESCRICAO \"Descrição\" FROM TALVO_FIN.ESPECIE_COBRANCA "
     " WHERE UPPER(DESCRICAO) LIKE UPPER(:WordSearch)",
     1, "TALVO_FIN.ESPECIE_COBRANCA", "DESCRICAO", "ID_ESPECIE_COBRANCA", "DESCRICAO_ESPECIE_COBRANCA", true},
    {"CODIGO_BANCO", "Banco",
     "SELECT NOME \"Nome\", CODIGO_BANCO \"Código\" FROM TALVO_FIN.BANCO WHERE UPPER(NOME) LIKE UPPER(:WordSearch)", 2,
     "TALVO_FIN.BANCO", "NOME", "CODIGO_BANCO", nullptr, true},
    {"CODIGO_INDICE", "Moeda", "SELECT DESCRICAO \"Descricao\", CODIGO_INDICE \"Código\" FROM TALVO_FIN.INDICE", 2,
     "TALVO_FIN.INDICE", "DESCRICAO", "CODIGO_INDICE", "DESCRICAO_INDICE", true},
}};

}

namespace {

bool Editando(const platform::db::Dataset& d)
{
    return d.State() == DatasetState::Edit || d.State() == DatasetState::Insert;
}

}

TF_Recebimento_Titulo_Conversao_Detalhe::TF_Recebimento_Titulo_Conversao_Detalhe(Component* AOwner, std::string AName)
    : TF_DetailGrid2(AOwner, std::move(AName))
{
    Caption = "Detalhes Recebimento";
    Width = 640;
    Height = 470;
    auto& ds = F_Recebimento_Titulo_Conversao->DS_Titulo_Destino;
    for (std::size_t i = 0; i < kCamposCodigo.size(); ++i) {
        const CampoCodigo& c = kCamposCodigo[i];
        // Rows start at 56 and lie 36 apart: index 4, the commitment, lands at 200 and the last,
        // index 7, at 308, above the client line at 348.
        const int top = 56 + static_cast<int>(i) * 36;
        // FormShow finds the commitment's label by the name built here, L_CODIGO_EMPENHO, so the
        // prefix and the column name must stay as they are.
        Rotulo(*this, this, std::string("L_") + c.Coluna, c.Rotulo, 8, top + 3, 110);
        Codigos[i] = Campo(*this, this, std::string("DBEdit_") + c.Coluna, ds, c.Coluna, 120, top, 70);
        Codigos[i]->OnExit = [this, i](Component*) { CodigoExit(i); };
        Pesquisas[i] = Botao(*this, this, std::string("b_") + c.Coluna, "...", 192, top);
        Pesquisas[i]->Width = 22;
        Pesquisas[i]->OnClick = [this, i](Component*) { CodigoClick(i); };
        PesquisaPorF3(Codigos[i], Pesquisas[i]);
        Descricoes[i] = Rotulo(*this, this, std::string("Label_") + c.Coluna, "", 218, top + 3, 180);
    }
    Rotulo(*this, this, "L_Cliente", "Cliente", 8, 348, 110);
    Label_Cliente = Rotulo(*this, this, "Label_Cliente", "", 120, 348, 280);
    auto campo = [&](const char* nome, const char* coluna, const char* rotulo, int top) {
        Rotulo(*this, this, std::string("L_") + nome, rotulo, 410, top + 3, 110);
        return Campo(*this, this, nome, ds, coluna, 522, top, 100);
    };
    DBEdit_Numero = campo("DBEdit_Numero", "NUMERO_TITULO", "Número Título", 56);
    DBEdit_VencimentoOriginal = campo("DBEdit_VencimentoOriginal", "DATA_VENCIMENTO_ORIGINAL", "Venc. Original", 88);
    DBEdit_VencimentoOriginal->OnExit = [this](Component*) { VencimentoOriginalExit(); };
    DBEdit_Vencimento = campo("DBEdit_Vencimento", "DATA_VENCIMENTO", "Vencimento", 120);
    DBEdit_Valor = campo("DBEdit_Valor", "VALOR", "Valor", 152);
    DBEdit_Multa = campo("DBEdit_Multa", "MULTA", "Multa", 184);
    DBEdit_Mora = campo("DBEdit_Mora", "MORA_DIARIA", "Mora Diária", 216);
    DBEdit_Desconto = campo("DBEdit_Desconto", "DESCONTO", "Desconto", 248);
    // Undoes the lock set by DataDescontoEnter, so that a discount typed later can still be given
    // a date. The pointer is read when the event fires, so it does not matter that the date edit
    // is created on the next line.
    DBEdit_Desconto->OnEnter = [this](Component*) { DBEdit_DataDesconto->Enabled = true; };
    DBEdit_DataDesconto = campo("DBEdit_DataDesconto", "DATA_DESCONTO", "Data Desconto", 280);
    DBEdit_DataDesconto->OnEnter = [this](Component*) { DataDescontoEnter(); };
    DBEdit_Despesas = campo("DBEdit_Despesas", "DESPESAS", "Despesas", 312);
    DBEdit_Abatimento = campo("DBEdit_Abatimento", "ABATIMENTO", "Abatimento", 344);
    Rotulo(*this, this, "L_Observacao", "Observação", 8, 376, 110);
    DBMemo_Observacao = Posiciona(new DBMemo(this, "DBMemo_Observacao", this), 120, 376, 502, 50);
    DBMemo_Observacao->DataLink.SetDataSource(&ds);
    DBMemo_Observacao->DataLink.SetFieldName("OBSERVACAO");
    DBMemo_Observacao->MaxLength = 1024;
}

TF_Recebimento_Titulo_Conversao_Detalhe::~TF_Recebimento_Titulo_Conversao_Detalhe() { DestroyComponents(); }

// Finds the edit by comparing column text, and gives null for a column outside the table.
// VencimentoOriginalExit uses the result without a test, so CODIGO_INDICE must stay in the table.
DBEdit* TF_Recebimento_Titulo_Conversao_Detalhe::Codigo(const char* Coluna) const
{
    for (std::size_t i = 0; i < kCamposCodigo.size(); ++i)
        if (std::strcmp(kCamposCodigo[i].Coluna, Coluna) == 0)
            return Codigos[i];
    return nullptr;
}

void TF_Recebimento_Titulo_Conversao_Detalhe::FormShow(Component* Sender)
{
    FirstTabField = Codigo("CODIGO_EMPRESA_LOCAL");
    TF_DetailGrid2::FormShow(Sender);
    // An empty setting and one that is not a number both count as 0, which leaves the commitment
    // search unrestricted.
    const std::string unificado = platform::text::VarToStr(U_TALVO::LeConfiguracao("plano_contas_unificado"));
    plano_contas_unificado = unificado.empty() ? 0 : static_cast<int>(platform::text::StrToFloatDef(unificado, 0));
    dynamic_cast<Label*>(FindComponent("L_CODIGO_EMPENHO"))->Caption =
        unificado.empty() || unificado == "0" ? "Empenho" : "Conta Contábil";
    Label_Cliente->Caption = MainTable->FieldByName("RAZAO_SOCIAL_CLIENTE").AsString();
    if (Label_Cliente->Caption.empty())
        Label_Cliente->Caption = platform::text::VarToStr(U_TALVO::RetornaCampo(
            "TALVO_FIN.CLIENTE", "RAZAO_SOCIAL", "CODIGO_CLIENTE", "", MainTable->FieldByName("CODIGO_CLIENTE").AsVariant()));
    for (std::size_t i = 0; i < kCamposCodigo.size(); ++i) {
        const platform::db::Field& f = MainTable->FieldByName(kCamposCodigo[i].Coluna);
        Descricoes[i]->Caption = f.IsNull() ? std::string()
                                            : platform::text::VarToStr(U_TALVO::RetornaCampo(
                                                  kCamposCodigo[i].Tabela, kCamposCodigo[i].Descricao,
                                                  kCamposCodigo[i].Chave, "", f.AsVariant()));
    }
    // VencimentoOriginalExit and DataDescontoEnter disable these two edits, and showing the form
    // again must not inherit that.
    DBEdit_Vencimento->Enabled = true;
    DBEdit_DataDesconto->Enabled = true;
}

// Looks the code up in its table, shows the description, and copies it to the row when the entry
// names a target column. Entries without SempreConsulta stop at once outside editing: leaving
// Espécie on a title merely being browsed does nothing, while leaving Banco still refreshes its
// label.
void TF_Recebimento_Titulo_Conversao_Detalhe::CodigoExit(std::size_t Indice)
{
    const CampoCodigo& c = kCamposCodigo[Indice];
    auto& d = *MainTable;
    if (!c.SempreConsulta && !Editando(d))
        return;
    const platform::db::Field& codigo = d.FieldByName(c.Coluna);
    const Variant descricao =
        codigo.IsNull() ? Variant::Null() : U_TALVO::RetornaCampo(c.Tabela, c.Descricao, c.Chave, "", codigo.AsVariant());
    Descricoes[Indice]->Caption = platform::text::VarToStr(descricao);
    if (c.Destino && Editando(d) && !codigo.IsNull())
        d.FieldByName(c.Destino).SetValue(descricao);
    if (std::strcmp(c.Coluna, "CODIGO_INDICE") != 0 || codigo.IsNull())
        return;
    const std::string mascara = platform::text::VarToStr(
        U_TALVO::RetornaCampo("TALVO_FIN.INDICE", "MASCARA", "CODIGO_INDICE", "", codigo.AsVariant()));
    // The currency's mask changes how these three amounts are displayed, not their values; without
    // a mask they keep the format they had.
    if (!mascara.empty())
        for (const char* coluna : {"VALOR", "MULTA", "DESPESAS"})
            d.FieldByName(coluna).DisplayFormat = mascara;
}

void TF_Recebimento_Titulo_Conversao_Detalhe::CodigoClick(std::size_t Indice)
{
    const CampoCodigo& c = kCamposCodigo[Indice];
    std::string pesquisa = c.Pesquisa;
    U_Titulo_Pagar_Detalhe_Modalidade::Controles::ParametrosPesquisa parametros;
    // The restriction starts with AND, so it has to go inside the WHERE clause, before ORDER BY.
    // If that text were missing, find would give npos and insert would throw std::out_of_range.
    // The title's company is bound to :EMPRESA, which the restriction names twice.
    if (std::strcmp(c.Coluna, "CODIGO_EMPENHO") == 0 && plano_contas_unificado != 0) {
        pesquisa.insert(pesquisa.find(" ORDER BY"), kEmpenhoContaContabil);
        parametros.emplace_back("EMPRESA", MainTable->FieldByName("CODIGO_EMPRESA").AsVariant());
    }
    const Variant escolhido =
        EscolhePesquisaGlobal({pesquisa}, c.Retorno, std::strstr(c.Pesquisa, ":WordSearch") != nullptr, parametros);
    if (escolhido.IsNull() || !Editando(*MainTable))
        return;
    MainTable->FieldByName(c.Coluna).SetValue(escolhido);
    // Setting the field does not leave the edit, so the exit step is run by hand to bring the
    // description up to date.
    CodigoExit(Indice);
}

// On a title being inserted the due date follows the original one and its edit is locked; a title
// opened for editing keeps its own due date. Focus moves to the currency because the due date can
// no longer take it.
void TF_Recebimento_Titulo_Conversao_Detalhe::VencimentoOriginalExit()
{
    auto& d = *MainTable;
    if (d.State() != DatasetState::Insert || d.FieldByName("DATA_VENCIMENTO_ORIGINAL").IsNull())
        return;
    d.FieldByName("DATA_VENCIMENTO").SetValue(d.FieldByName("DATA_VENCIMENTO_ORIGINAL").AsVariant());
    DBEdit_Vencimento->Enabled = false;
    if (DBEdit* moeda = Codigo("CODIGO_INDICE"); moeda->CanFocus())
        moeda->SetFocus();
}

// A discount date needs a discount. With DESCONTO null or 0 the date is cleared, its edit locked
// and the focus passed to Despesas; with 15 the method returns at once and the date can be typed.
void TF_Recebimento_Titulo_Conversao_Detalhe::DataDescontoEnter()
{
    auto& d = *MainTable;
    const platform::db::Field& desconto = d.FieldByName("DESCONTO");
    if (!desconto.IsNull() && desconto.AsFloat() != 0)
        return;
    d.FieldByName("DATA_DESCONTO").Clear();
    DBEdit_DataDesconto->Enabled = false;
    if (DBEdit_Despesas->CanFocus())
        DBEdit_Despesas->SetFocus();
}

bool TF_Recebimento_Titulo_Conversao_Detalhe::VerificaTitulo()
{
    auto& d = *MainTable;
    d.FieldByName("SEQUENCIAL_ESPECIE_TITULO")
        .SetValue(U_TALVO::RetornaCampo("TALVO_FIN.ESPECIE_TITULO", "SEQUENCIAL_ESPECIE_TITULO", "CODIGO_ESPECIE", "",
                                        d.FieldByName("CODIGO_ESPECIE").AsVariant()));
    const Variant empenho = d.FieldByName("CODIGO_EMPENHO").AsVariant();
    const Variant tipo = U_TALVO::PrimeiroValor(
        {"SELECT G.TIPO FROM TALVO_GER.EMPENHO E",
         "  JOIN TALVO_GER.GRUPO_EMPENHO G ON G.CODIGO_GRUPO_EMPENHO = E.CODIGO_GRUPO_EMPENHO",
         " WHERE E.CODIGO_EMPENHO = :EMPENHO"},
        {{"EMPENHO", empenho}});
    const std::string grupo = platform::text::VarToStr(tipo);
    if (grupo != "R" && grupo != "I") {
        MessageDlg(plano_contas_unificado != 0 ? kGrupoContaContabil : kGrupoEmpenho, MsgDlgType::Error, mbOK);
        return false;
    }
    // The account check below applies to a setting of exactly 1, whereas the search restriction
    // and the account wording apply to any nonzero value.
    if (plano_contas_unificado != 1 || empenho.IsNull())
        return true;
    // Counts the accounts that carry the commitment's code, belong to the title's company or to
    // the one it is a branch of, and have no child accounts; the commitment itself must be active
    // and of financial type 1. A count of 0 refuses the title, 1 or more lets it pass.
    const Variant valida = U_TALVO::PrimeiroValor(
        {"SELECT COUNT(*) FROM TALVO_GER.EMPENHO E",
         "  JOIN TALVO_FIS.CONTA_CONTABIL C ON C.CONTA = E.CODIGO_EMPENHO",
         " WHERE E.CODIGO_EMPENHO = :EMPENHO AND E.ATIVO = 1 AND E.TIPO_EMPENHO_FINANCEIRO = 1",
         "   AND (C.CODIGO_EMPRESA = :EMPRESA OR C.CODIGO_EMPRESA IN",
         "        (SELECT F.CODIGO_EMPRESA FROM TALVO_FIS.FILIAL F WHERE F.CODIGO_EMPRESA_FILIAL = :EMPRESA))",
         "   AND TALVO_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(C.CODIGO_CONTA_CONTABIL) = 0"},
        {{"EMPENHO", empenho}, {"EMPRESA", d.FieldByName("CODIGO_EMPRESA").AsVariant()}});
    if (valida.AsFloat() != 0)
        return true;
    MessageDlg(kContaContabilInvalida, MsgDlgType::Error, mbOK);
    return false;
}

// The base save comes first so that the totals include this title; if it throws, they are not
// recalculated.
void TF_Recebimento_Titulo_Conversao_Detalhe::Grava()
{
    TF_DetailGrid2::Grava();
    F_Recebimento_Titulo_Conversao->Total_Titulo();
}
