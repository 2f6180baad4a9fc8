// The import form's item grid: its searches, the checks of the PARA columns and the material pass.
#include "purchasing/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"

#include "core/C_PesquisaGlobal5.h"
#include "core/U_TALVO.h"
#include "platform/db/Errors.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Rounding.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Keys.h"
#include "purchasing/U_ImportacaoXML.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <stdexcept>

using namespace platform::ui;
using namespace U_Nota_Entrada_DE_PARA_Produtos_V3_Novo;
using platform::db::DatasetState;
using platform::db::Field;
using platform::db::Query;
using platform::text::Variant;

namespace U_Nota_Entrada_DE_PARA_Produtos_V3_Novo {

// Builds the parenthesised list that follows IN in the statements from the lines of the order
// memo. Lines are split at commas and trimmed, and a part stays only when it has digits on both
// sides of a single slash: "2024/15, abc" and "2024/16" give ('2024/15','2024/16'). With no such
// part the result is empty, which the callers read as no order, so they must test it before
// putting it after IN.
std::string ListaOrdens(const std::vector<std::string>& Linhas)
{
    const auto ehOrdem = [](const std::string& t) {
        const auto barra = t.find('/');
        const auto digitos = [](const std::string& s) {
            return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
        };
        // The text after the first slash must be digits to its end, so "2024/1/5", "/15" and
        // "2024/" all fail. Since only digits and one slash pass, a kept part can hold no quote
        // that would end the SQL literal early.
        return barra != std::string::npos && digitos(t.substr(0, barra)) && digitos(t.substr(barra + 1));
    };
    std::string lista;
    for (const std::string& linha : Linhas)
        for (const std::string& parte : platform::text::Split(linha, ",")) {
            const std::string ordem = platform::text::Trim(parte);
            if (ehOrdem(ordem))
                lista += (lista.empty() ? "" : "','") + ordem;
        }
    return lista.empty() ? lista : "('" + lista + "')";
}

// Maps the first digit of the supplier's outgoing CFOP to that of the matching entry: 5 gives 1, 6
// gives 2 and 7 gives 3, so "5102" gives 1. An empty code or any other first character gives 0,
// which defineRegraCFOP takes as no rule.
int DigitoCfopEntrada(const std::string& CfopDe)
{
    const char primeiro = CfopDe.empty() ? ' ' : CfopDe[0];
    return primeiro >= '5' && primeiro <= '7' ? primeiro - '4' : 0;
}

}

namespace {

// A code of the form or of a row as it goes into a search's statement: a whole number, never text.
std::string Codigo(double Valor)
{
    // The cast drops the decimals, so 12.9 goes in as 12.
    return std::to_string(static_cast<long long>(Valor));
}

// Text that is not a number becomes -1, so a blank product still leaves a well-formed statement,
// one that compares its code with -1.
std::string Codigo(const std::string& Texto)
{
    return Codigo(platform::text::StrToFloatDef(platform::text::Trim(Texto), -1));
}

using Parametros = std::vector<std::pair<std::string, Variant>>;

// Runs one statement and hands back its first value. The existence checks select the constant 1,
// so for them a null result can only mean that no row was found.
Variant Primeiro(const std::string& SQL, const Parametros& Valores)
{
    return U_TALVO::PrimeiroValor({SQL}, Valores);
}

// The supplier code must stay the first column, because SQLCFOP reads the first value as that
// code. This form goes through the entity's CPF_CNPJ and serves the search button; the CFOP check
// uses the one below, which reads the supplier's own CGC.
const char* const kSQLFornecedorEntidade =
    "SELECT F.CODIGO_FORNECEDOR, E.UF FROM TALVO_MAT.FORNECEDOR F, TALVO_VEN.ENTIDADE E "
    "WHERE F.ID_ENTIDADE = E.ID_ENTIDADE AND E.CPF_CNPJ = :CGC";
const char* const kSQLFornecedorCGC = "SELECT CODIGO_FORNECEDOR, UF FROM TALVO_MAT.FORNECEDOR WHERE CGC = :CGC";

// The storage-remittance notes of the supplier's entity holding a product of the material.
std::string JuncoesRemessa(const std::string& Fornecedor, const std::string& Material)
{
    // Starts at FROM and ends inside the WHERE, so a caller puts its select list in front and may
    // add AND conditions or an ORDER BY behind. Both arguments are joined in as text and therefore
    // have to come from Codigo. The callers rely on the alias NS for the note.
    return " FROM TALVO_MAT.NOTA_SAIDA NS, TALVO_VEN.CATEGORIA_PEDIDO CP, TALVO_FIN.CLIENTE CL, "
           "TALVO_MAT.FORNECEDOR FR, TALVO_VEN.ITEM_SAIDA_PRODUTO I, TALVO_VEN.PRODUTO PR WHERE NS.SITUACAO = 'I' "
           "AND CP.SEQUENCIAL_CATEGORIA_PEDIDO = NS.SEQUENCIAL_CATEGORIA_PEDIDO AND CP.REMESSA_ARMAZENAGEM = 1 "
           "AND CL.CODIGO_CLIENTE = NS.CODIGO_CLIENTE AND FR.ID_ENTIDADE = CL.ID_ENTIDADE AND FR.CODIGO_FORNECEDOR = " +
           Fornecedor + " AND I.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA AND PR.CODIGO_PRODUTO = "
           "I.CODIGO_PRODUTO AND PR.CODIGO_MATERIAL = " + Material;
}

}

// Connects the item rows and the grid to the methods below. Field events fire whenever a row's
// value is set, from the grid or from code, while the column events belong to the editor alone. It
// needs the dataset's fields and the grid's columns to exist already.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::LigaEdicaoGrade()
{
    auto& d = RxMemoryData;
    d.FieldByName("ProdutoPara").OnValidate = [this](Field& f) { RxMemoryDataProdutoParaValidate(f); };
    d.FieldByName("CfopPara").OnValidate = [this](Field& f) { RxMemoryDataCfopParaValidate(f); };
    d.FieldByName("IcmsPara").OnValidate = [this](Field& f) { RxMemoryDataIcmsParaValidate(f); };
    d.FieldByName("IpiPara").OnValidate = [this](Field& f) { RxMemoryDataIpiParaValidate(f); };
    d.FieldByName("CofinsPara").OnValidate = [this](Field& f) { RxMemoryDataCofinsParaValidate(f); };
    d.FieldByName("UnidadeMaterial").OnValidate = [this](Field& f) { RxMemoryDataUnidadeMaterialValidate(f); };
    d.FieldByName("NotaRemessa").OnValidate = [this](Field& f) { RxMemoryDataNotaRemessaValidate(f); };
    // Connected under every profile, unlike the ICMS and Cofins ones, because this handler also
    // refuses an unknown IPI code; it tests AliquotasPelaSituacao itself before it touches the
    // rate.
    d.FieldByName("IpiPara").OnChange = [this](Field& f) { RxMemoryDataIpiParaChange(f); };
    if (Perfil.AliquotasPelaSituacao) {
        d.FieldByName("IcmsPara").OnChange = [this](Field& f) { RxMemoryDataIcmsParaChange(f); };
        d.FieldByName("CofinsPara").OnChange = [this](Field& f) { RxMemoryDataCofinsParaChange(f); };
    }
    d.AfterScroll = [this](platform::db::Dataset& D) { RxMemoryDataAfterScroll(D); };

    using Form = TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo;
    // The last argument gives F3 to the column's own button. The three columns passed false get F3
    // from cxGrid1DBBandedTableView1EditKeyDown instead, which first looks at the document type
    // and the automatic-tax flag.
    BotaoColuna("ProdutoPara", &Form::cxGrid1DBBandedTableView1Column2PropertiesButtonClick, true);
    BotaoColuna("NotaRemessa", &Form::cxGrid1DBBandedTableView1NotaRemessaPropertiesButtonClick, false);
    BotaoColuna("UnidadeMaterial", &Form::cxGrid1DBBandedTableView1UnidadeMaterialPropertiesButtonClick, false);
    BotaoColuna("CodigoAlmoxarifado", &Form::cxGrid1DBBandedTableView1CodigoAlmoxarifadoPropertiesButtonClick, false);
    BotaoColuna("CfopPara", &Form::cxGrid1DBBandedTableView1Column8PropertiesButtonClick, true);
    BotaoColuna("IcmsPara", &Form::cxGrid1DBBandedTableView1Column10PropertiesButtonClick, true);
    BotaoColuna("IpiPara", &Form::cxGrid1DBBandedTableView1Column12PropertiesButtonClick, true);
    BotaoColuna("CofinsPara", &Form::cxGrid1DBBandedTableView1Column14PropertiesButtonClick, true);
    Coluna("ProdutoPara")->Properties.OnValidate = [this](CellEditor&, Variant& valor, std::string&, bool&) {
        cxGrid1DBBandedTableView1ProdutoParaPropertiesValidate(valor);
    };
    Coluna("ReducaoIcms")->Properties.OnValidate = [this](CellEditor& e, Variant& valor, std::string&, bool&) {
        ValidaReducao(e, valor);
    };
    LigaFormatoST();
    cxGrid1DBBandedTableView1->OnEditKeyDown = [this](CxGridDBTableView&, CxGridDBColumn& coluna, CellEditor&,
                                                     int& Key, ShiftState) {
        cxGrid1DBBandedTableView1EditKeyDown(coluna, Key);
    };
    b_Pesquisa->OnClick = [this](Component* s) { b_PesquisaClick(s); };
}

// The withheld-ST format is chosen by its description from Q_FormatoST's list; the row keeps its id.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::LigaFormatoST()
{
    Field& formato = RxMemoryData.FieldByName("FORMATO_ICMS_ST_RETIDO");
    // The text shown is looked up on each display, so the field itself keeps the id. While the
    // list is closed, or when it lacks the id, FormatoST gives the id back and that is what
    // appears.
    formato.OnGetText = [this](Field& Campo, bool) { return FormatoST("ID", Campo.AsString(), "DESCRICAO"); };
    formato.OnSetText = [this](Field& Campo, const std::string& Texto) {
        // A description missing from the list comes back unchanged and is stored as typed. Empty
        // text normally stays empty and clears the field, so the row holds null and not an empty
        // id.
        const std::string id = FormatoST("DESCRICAO", Texto, "ID");
        if (id.empty())
            Campo.Clear();
        else
            Campo.SetAsString(id);
    };
    auto& coluna = Coluna("FORMATO_ICMS_ST_RETIDO")->Properties;
    coluna.Kind = EditKind::ComboBox;
    coluna.DropDownList = true;
    // The choices are rebuilt at each opening of the query, and clearing them first keeps a second
    // opening from doubling them. The handler holds a reference to the column's properties, so the
    // column has to outlive this connection.
    Q_FormatoST.AfterOpen = [&coluna](platform::db::Dataset& Lista) {
        coluna.Items.clear();
        for (Lista.First(); !Lista.Eof(); Lista.Next())
            coluna.Items.push_back(Lista.FieldByName("DESCRICAO").AsString());
        Lista.First();
    };
}

// Looks a value up in one column of the format list and returns the other column of the first
// match, which lets the same scan turn an id into a description and back. If two formats share a
// description, the first in the list wins. The scan moves the cursor of Q_FormatoST and does not
// put it back.
std::string TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::FormatoST(const char* De, const std::string& Valor,
                                                                const char* Para)
{
    auto& q = Q_FormatoST;
    if (q.Active())
        for (q.First(); !q.Eof(); q.Next())
            if (q.FieldByName(De).AsString() == Valor)
                return q.FieldByName(Para).AsString();
    return Valor;
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::RxMemoryDataIcmsParaChange(Field& Sender)
{
    // The table argument ends in the name of its code column because AliquotasEditaveis adds the
    // comparison with :SITUACAO right after it.
    AliquotasEditaveis("TALVO_FIS.SITUACAO_TRIBUTARIA WHERE CODIGO_SITUACAO_TRIBUTARIA", "", Sender.AsString(),
                       {"AliquotaIcms"});
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::RxMemoryDataCofinsParaChange(Field& Sender)
{
    AliquotasEditaveis("TALVO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS WHERE CODIGO_SITUACAO_PIS_COFINS", "",
                       Sender.AsString(), {"AliquotaPis", "AliquotaCofins"});
    // Has to follow AliquotasEditaveis, which has just set ReadOnly on both columns; run before
    // it, the permission would be overwritten. It only unlocks the columns: rates already set to
    // zero for an untaxed situation stay zero until someone types them.
    if (permiteAlterarAliqPISCOFINS)
        for (const char* c : {"AliquotaPis", "AliquotaCofins"})
            Coluna(c)->Properties.ReadOnly = false;
}

// Turns a column into a button editor whose click calls a method of this form. The method is kept
// as a member pointer and called with a null sender, so a click handler must not use its first
// argument.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::BotaoColuna(const char* CampoColuna, BotaoClick Clique, bool TeclaF3)
{
    CxGridDBColumn* coluna = Coluna(CampoColuna);
    coluna->Properties.Kind = EditKind::ButtonEdit;
    coluna->Properties.ClickKey = TeclaF3 ? VK_F3 : 0;
    coluna->Properties.OnButtonClick = [this, Clique](CellEditor&, int Botao) { (this->*Clique)(nullptr, Botao); };
}

// The grid's search buttons, each writing its column with the search of its kind.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::cxGrid1DBBandedTableView1Column2PropertiesButtonClick(Component*, int)
{
    ColunaBotaoClick("ProdutoPara", 0);
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::cxGrid1DBBandedTableView1Column8PropertiesButtonClick(Component*, int)
{
    ColunaBotaoClick("CfopPara", 1);
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::cxGrid1DBBandedTableView1Column10PropertiesButtonClick(Component*, int)
{
    ColunaBotaoClick("IcmsPara", 2);
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::cxGrid1DBBandedTableView1Column12PropertiesButtonClick(Component*, int)
{
    ColunaBotaoClick("IpiPara", 3);
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::cxGrid1DBBandedTableView1Column14PropertiesButtonClick(Component*, int)
{
    ColunaBotaoClick("CofinsPara", 4);
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::cxGrid1DBBandedTableView1CodigoAlmoxarifadoPropertiesButtonClick(Component*,
                                                                                                               int)
{
    ColunaBotaoClick("CodigoAlmoxarifado", 5);
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::cxGrid1DBBandedTableView1UnidadeMaterialPropertiesButtonClick(Component*,
                                                                                                            int)
{
    ColunaBotaoClick("UnidadeMaterial", 7);
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::cxGrid1DBBandedTableView1NotaRemessaPropertiesButtonClick(Component*, int)
{
    ColunaBotaoClick("NotaRemessa", 10);
}

// F3 of the NF-e's stock-room, unit and remittance columns while the rules are off; none in a CT-e where the
// profile says so.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::cxGrid1DBBandedTableView1EditKeyDown(CxGridDBColumn& ColunaAtual, int& Key)
{
    // Under this profile F3 is swallowed for any document other than an NF-e, whatever the column;
    // setting the key to zero keeps it from being handled further.
    if (Key == VK_F3 && Perfil.F3SoEmNFe && U_ImportacaoXML::TipoDocumentoXML != "NFe") {
        Key = 0;
        return;
    }
    // With automatic taxes on, F3 does nothing here, yet the buttons of these three columns still
    // open their searches, since ColunaBotaoClick blocks only the tax ones.
    if (Key != VK_F3 || U_ImportacaoXML::TipoDocumentoXML != "NFe" || vImpostoEntradaAutomatico)
        return;
    const std::pair<const char*, int> roteadas[] = {{"NotaRemessa", 10}, {"UnidadeMaterial", 7},
                                                    {"CodigoAlmoxarifado", 5}};
    for (const auto& [campo, pesquisa] : roteadas)
        if (ColunaAtual.FieldName == campo) {
            // The key is consumed before the search opens, so it is already spent if the search or
            // the write that follows raises.
            Key = 0;
            ColunaBotaoClick(campo, pesquisa);
        }
}

// Runs a column's search and writes the choice to the current row. The short path serves all
// columns but the product; a chosen product also settles whether the item is applied directly and,
// if so, loads its cost distribution.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::ColunaBotaoClick(const std::string& CampoColuna, int Pesquisa)
{
    const bool imposto = Pesquisa >= 1 && Pesquisa <= 4;
    // Searches 1 to 4 fill the CFOP, ICMS, IPI and PIS/Cofins columns, which are not chosen by
    // hand while automatic taxes are on. Abort leaves the method before the dialog opens.
    if (imposto && vImpostoEntradaAutomatico)
        platform::db::Abort();
    const std::string escolhido = pesquisaColuna(Pesquisa);
    // Empty means that the dialog was closed without a choice or that the search number has no
    // statement; either way the row stays as it was.
    if (escolhido.empty())
        return;
    auto& d = RxMemoryData;
    if (Pesquisa != 0) {
        EditaCampo(d, CampoColuna.c_str()).SetAsString(escolhido);
        // A new purchase unit changes the conversion to the stock unit, so the factor is worked
        // out again, but only when the row already has a product to convert.
        if (Pesquisa == 7 && !d.FieldByName("ProdutoPara").AsString().empty())
            AtualizaFatorConversao(d.FieldByName("ProdutoPara").AsString(), escolhido);
        // A chosen stock room leaves the row in edit, whereas the other searches on this path post
        // it at once.
        if (Pesquisa != 5)
            GravaLinha(d);
        return;
    }
    // Writing the product fires its field events, which may set AplicacaoDireta as well. The value
    // read from the material just below is written afterwards and so prevails.
    EditaCampo(d, "ProdutoPara").SetAsString(escolhido);
    const int direta = Primeiro("SELECT APLICACAO_DIRETA FROM TALVO_MAT.MATERIAL WHERE CODIGO_MATERIAL = :M",
                                {{"M", Variant(platform::text::StrToFloatDef(escolhido, -1))}})
                           .AsInteger();
    EditaCampo(d, "AplicacaoDireta").SetAsInteger(direta);
    const std::string ordens = OrdensDoMemo();
    // A material that is not direct by its own record still becomes direct when one of the memo's
    // orders, placed with this supplier, comes from a purchase request of type 2 for it. The test
    // for an empty order list must come first, since the statement would otherwise end in a bare
    // IN.
    if (direta == 0 && !ordens.empty() &&
        !Primeiro("SELECT 1 FROM TALVO_MAT.ORDEM_COMPRA O, TALVO_MAT.SOLICITACAO_COMPRA SC WHERE "
                  "SC.NUMERO_PROCESSO = O.NUMERO_PROCESSO AND SC.ANO_PROCESSO = O.ANO_PROCESSO AND SC.TIPO = 2 AND "
                  "SC.CODIGO_MATERIAL = :M AND O.CODIGO_FORNECEDOR = :F AND O.ANO_ORDEM_COMPRA||'/'||"
                  "O.NUMERO_ORDEM_COMPRA IN " + ordens,
                  {{"M", Variant(platform::text::StrToFloatDef(escolhido, -1))}, {"F", Variant(codFornec)}})
             .IsNull())
        EditaCampo(d, "AplicacaoDireta").SetAsInteger(1);
    const bool direta1 = d.FieldByName("AplicacaoDireta").AsInteger() == 1;
    // The memo's lines are copied as typed, without the year/number filter of ListaOrdens, and
    // only while the order table is empty, so choosing a second product does not add them again.
    if (direta1 && Perfil.OrdensDoMemoNoMaterial && RxMemoryOrdemCompra.IsEmpty() && Memo_OrdemCompra)
        for (const std::string& linha : Memo_OrdemCompra->Lines()) {
            RxMemoryOrdemCompra.Append();
            RxMemoryOrdemCompra.FieldByName("NUMERO_ORDEM_COMPRA").SetAsString(linha);
            RxMemoryOrdemCompra.Post();
        }
    if (direta1 && (Perfil.OrdensDoMemoNoMaterial || !ordens.empty()))
        carregaDistribuicaoOrdemCompra(escolhido);
    // Called for items that are not direct too, because the panel may still be showing from the
    // product the row had before.
    MostraDistribuicao();
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::b_PesquisaClick(Component* Sender)
{
    // Guards against the handler being called for another component.
    if (Sender != b_Pesquisa)
        return;
    const std::string categoria = abrePesquisa(
        "Select sequencial_categoria_entrada \"Código\", descricao \"Descrição\" From TALVO_MAT.CATEGORIA_NOTA_ENTRADA "
        "ORDER BY descricao", 2);
    if (categoria.empty())
        return;
    edt_CategoriaEntrada->SetText(categoria);
    // Runs the exit handler by hand, so that the chosen category goes through the same steps as
    // one typed in the edit.
    edt_CategoriaEntradaExit(edt_CategoriaEntrada);
}

// Opens the shared search dialog and returns the chosen code as text, or an empty string when
// nothing was chosen. Material is given only when the statement contains :CODIGO_MATERIAL; a
// caller that puts the parameter in the SQL must pass the value too.
std::string TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::abrePesquisa(const std::string& SQL, int CampoPadrao,
                                                                  const std::optional<Variant>& Material)
{
    // The dialog is a single global object, created at the first search and used again by the
    // later ones, which is why nothing set on it here may stay behind.
    if (!F_PesquisaGlobal5)
        Create<TF_PesquisaGlobal5>(nullptr);
    // The row's product is bound at every opening of the dialog's query, its word searches included.
    auto& consulta = F_PesquisaGlobal5->Query;
    // Removes the BeforeOpen handler on every way out, exceptions included. Left in place, it
    // would look for CODIGO_MATERIAL in the next search, whose statement may not have it. Without
    // a Material the pointer is null, and unique_ptr does not call its deleter.
    const std::unique_ptr<platform::db::Query, void (*)(platform::db::Query*)> solta(
        Material ? &consulta : nullptr, [](platform::db::Query* q) { q->BeforeOpen = nullptr; });
    // The value is captured by copy, so the handler does not depend on the caller's argument or on
    // the row staying where it is.
    if (Material)
        consulta.BeforeOpen = [Material](platform::db::Dataset& d) {
            static_cast<platform::db::Query&>(d).ParamByName("CODIGO_MATERIAL").SetValue(*Material);
        };
    const Variant escolhido = F_PesquisaGlobal5->Open(SQL, 1, CampoPadrao, 3, pgWordSearch, "");
    return escolhido.IsNull() ? std::string() : platform::text::VarToStr(escolhido);
}

// Joins the statement of a search with the way it is opened, and returns an empty string for a
// number that SQLPesquisa does not know.
std::string TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::pesquisaColuna(int Pesquisa)
{
    const std::string sql = SQLPesquisa(Pesquisa);
    if (sql.empty())
        return {};
    const bool comOrdens = Pesquisa == 0 && !OrdensDoMemo().empty();
    // The number is the place of a column in the statement, counted from 1. The full material
    // search has three columns with the description last, hence 3; with orders in the memo the
    // second column is the order, and in the two-column searches it is the description.
    return abrePesquisa(sql, Pesquisa == 0 && !comOrdens && !Perfil.PesquisaMaterialSimples ? 3 : 2,
                        ProdutoVinculado(Pesquisa)
                            ? std::optional<Variant>(RxMemoryData.FieldByName("ProdutoPara").AsVariant())
                            : std::nullopt);
}

// The first form binds the row's product in its stock-room and purchase-unit searches.
bool TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::ProdutoVinculado(int Pesquisa) const
{
    return Perfil.ProdutoVinculadoNaPesquisa && (Pesquisa == 5 || Pesquisa == 7);
}

// Reads the memo anew at each call, so an edited order takes effect at the next search or material
// assignment without being stored anywhere else.
std::string TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::OrdensDoMemo() const
{
    return ListaOrdens(Memo_OrdemCompra->Lines());
}

// Limits materials to those of the selected occurrence report. Material is the name or alias the
// outer statement gives its material table, V_MATERIAL in the search and M in the material pass.
// The text starts with AND, so it can only follow an existing WHERE. Without the setting, or
// without a report with a positive id, it is empty and nothing is limited.
std::string TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::FiltroBoletim(const char* Material) const
{
    if (solicita_boletim_ocorrencia != 1 || RxMemoryBO.IsEmpty() ||
        RxMemoryBO.FieldByName("ID_BOLETIM_OCORRENCIA_DEV").AsFloat() <= 0)
        return {};
    return " AND EXISTS (SELECT 1 FROM TALVO_VEN.BOLETIM_OCORRENCIA_DEV_ITEM I, TALVO_VEN.PRODUTO P "
           "WHERE I.ID_BOLETIM_OCORRENCIA_DEV = " +
           Codigo(RxMemoryBO.FieldByName("ID_BOLETIM_OCORRENCIA_DEV").AsFloat()) +
           " AND I.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO AND P.CODIGO_MATERIAL = " + Material +
           ".CODIGO_MATERIAL)";
}

// Gives the statement of each search number: 0 material, 1 CFOP, 2 to 4 the tax situations, 5
// stock room, 6 supplier, 7 purchase unit, 8 account, 9 cost object and 10 remittance note. The
// callers use the bare numbers, so a change here has to be made in ColunaBotaoClick and
// ProdutoVinculado as well. The first column is the code in all but the last, where it is the
// note's number.
std::string TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::SQLPesquisa(int Pesquisa)
{
    const std::string material = Codigo(RxMemoryData.FieldByName("ProdutoPara").AsString());
    // Either the parameter name or the code itself enters the text. ProdutoVinculado is asked
    // again in pesquisaColuna to decide whether to pass a value, so parameter and value go
    // together.
    const std::string produto = ProdutoVinculado(Pesquisa) ? ":CODIGO_MATERIAL" : material;
    const std::string ordens = OrdensDoMemo();
    switch (Pesquisa) {
    case 0:
        // The orders' items come with their order number and are followed by the full list with a
        // null one. Oracle sorts nulls last in ascending order, so ORDER BY 2,1 puts the ordered
        // materials on top. UNION ALL lets an ordered material show up in both halves.
        if (!ordens.empty())
            return "SELECT i.codigo_material \"Código\", substr(i.ano_ordem_compra||'/'||i.numero_ordem_compra,1,15) "
                   "\"Ordem Compra\", m.nome \"Descrição\" FROM talvo_mat.item_compra i, talvo_mat.v_material m "
                   "WHERE m.codigo_material = i.codigo_material AND i.ano_ordem_compra||'/'||i.numero_ordem_compra IN " +
                   ordens + " AND m.situacao = 'D' UNION ALL SELECT codigo_material, NULL, nome "
                   "FROM TALVO_MAT.V_MATERIAL WHERE Situacao = 'D' ORDER BY 2,1";
        if (Perfil.PesquisaMaterialSimples)
            return "Select codigo_material \"Código\", nome \"Descrição\" From TALVO_MAT.V_MATERIAL Where Situacao = "
                   "'D' ORDER BY 1";
        return "Select codigo_material \"Código Material\", codigo_produto_importacao \"Código Produto\", nome "
               "\"Descrição\" From TALVO_MAT.V_MATERIAL Where Situacao = 'D'" +
               FiltroBoletim("V_MATERIAL") + " ORDER BY 1";
    case 1:
        return SQLCFOP(kSQLFornecedorEntidade);
    case 2:
        return "select codigo_situacao_tributaria \"Código\", descricao \"Descrição\" From "
               "talvo_fis.situacao_tributaria ORDER BY 1";
    case 3:
        return "Select codigo_situacao_ipi \"Código\", descricao \"Descrição\" From talvo_fis.situacao_tributaria_ipi "
               "Where Operacao = 'E' ORDER BY 1";
    case 4:
        return "Select codigo_situacao_pis_cofins \"Código\", descricao \"Descrição\" From "
               "talvo_fis.situacao_tributaria_pis_cofins Where Operacao = 'E' ORDER BY 1";
    case 5:
        return "SELECT a.codigo_almoxarifado \"Código\", a.nome \"Descrição\" FROM talvo_mat.v_almoxarifado a "
               "WHERE a.codigo_empresa = " + Codigo(CodigoEmpresa) +
               " AND EXISTS (SELECT 1 FROM talvo_mat.estoque e WHERE e.codigo_almoxarifado = a.codigo_almoxarifado "
               "AND e.codigo_material = " + produto + ") order by 1";
    case 6:
        return "select a.codigo_fornecedor \"Código\", a.razao_social \"Razão Social\" from talvo_mat.fornecedor a "
               "order by 1";
    case 7:
        // Lists the units that have a conversion for the row's material, the same table
        // RxMemoryDataUnidadeMaterialValidate checks against.
        return "SELECT Unidade_Medida.codigo_unidade_medida \"Código\", Unidade_Medida.descricao \"Descrição\" "
               "FROM TALVO_MAT.Unidade_Medida, TALVO_MAT.Conversao_Unidade WHERE "
               "Conversao_Unidade.Unidade_Medida_Conversao = Unidade_Medida.Codigo_Unidade_Medida AND "
               "Conversao_Unidade.Codigo_Material = " + produto + " ORDER BY Unidade_Medida.codigo_unidade_medida";
    case 8:
        return SQLContasMaterial(material);
    case 9:
        return SQLObjetosCusto();
    case 10:
        // DISTINCT is needed because a note with several items of the material would otherwise
        // appear once for each item.
        return "SELECT DISTINCT NS.NOTA_SAIDA \"Nota Saída\", NS.DATA_SAIDA \"Data Saída\"" +
               JuncoesRemessa(Codigo(codigo_fornecedor), material) + " ORDER BY DATA_SAIDA";
    // An unknown number gives no statement, which pesquisaColuna turns into an empty choice.
    default:
        return {};
    }
}

// The active expense and investment commitments the material's group allows: its own, those listed for it
// when it has none, or every one.
std::string TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::SQLContasMaterial(const std::string& Material)
{
    // Kept apart from the filter because the second branch of the union needs one more table
    // between the FROM list and the WHERE.
    const std::string base =
        "SELECT P.CODIGO_EMPENHO \"Conta Contábil\", P.DESCRICAO \"Descrição\" FROM TALVO_GER.EMPENHO P, "
        "TALVO_GER.GRUPO_EMPENHO GE, TALVO_MAT.MATERIAL M, TALVO_MAT.GRUPO G";
    const std::string filtro =
        " WHERE GE.CODIGO_GRUPO_EMPENHO = P.CODIGO_GRUPO_EMPENHO AND P.ATIVO = 1 AND GE.TIPO IN ('D','I') "
        "AND M.CODIGO_MATERIAL = " + Material +
        " AND G.CODIGO_FAMILIA = M.CODIGO_FAMILIA AND G.CODIGO_GRUPO = M.CODIGO_GRUPO";
    return base + filtro +
           " AND G.CODIGO_EMPENHO IS NOT NULL AND NVL(G.PERMITE_TODAS_CONTAS_CONSUMO, 0) = 0 "
           "AND P.CODIGO_EMPENHO = G.CODIGO_EMPENHO UNION " +
           base + ", TALVO_MAT.GRUPO_OBJETO_EMPENHO GO" + filtro +
           " AND G.CODIGO_EMPENHO IS NULL AND NVL(G.PERMITE_TODAS_CONTAS_CONSUMO, 0) = 0 "
           "AND GO.CODIGO_FAMILIA = G.CODIGO_FAMILIA AND GO.CODIGO_GRUPO = G.CODIGO_GRUPO "
           "AND P.CODIGO_EMPENHO = GO.CODIGO_EMPENHO UNION " +
           base + filtro + " AND G.PERMITE_TODAS_CONTAS_CONSUMO = 1";
}

// The user's active cost objects; those linked to the distribution row's account when it has several.
std::string TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::SQLObjetosCusto()
{
    std::string sql = "SELECT O.CODIGO_OBJETO_CUSTO \"Código\", O.DESCRICAO \"Descrição\" FROM TALVO_GER.OBJETO_CUSTO O, "
                      "TALVO_GER.OBJETO_CUSTO_FUNCIONARIO OCF, TALVO_RH.FUNCIONARIO F WHERE O.ATIVO = 1 "
                      "AND OCF.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO AND F.CODIGO_FUNCIONARIO = OCF.CODIGO_FUNCIONARIO "
                      "AND F.USERNAME = USER";
    const auto& distribuicao = RxMDistribuicaoCusto;
    // Without a distribution row there is no account to narrow by, so the user's whole list is
    // offered.
    if (!distribuicao.Active() || distribuicao.IsEmpty())
        return sql;
    Q_ContaContabil.Close();
    Q_ContaContabil.ParamByName("CONTA").SetAsFloat(distribuicao.FieldByName("CodigoContaContabil").AsFloat());
    Q_ContaContabil.ParamByName("EMPRESA").SetAsFloat(CodigoEmpresa);
    Q_ContaContabil.Open();
    // Only a count above 1 narrows the list. An account with one cost object or none leaves all of
    // the user's objects available.
    if (!Q_ContaContabil.IsEmpty() && Q_ContaContabil.FieldByName("POSSUI_OBJETO_CUSTO").AsInteger() > 1)
        sql += " AND O.CODIGO_OBJETO_CUSTO IN (SELECT X.CODIGO_OBJETO_CUSTO FROM TALVO_FIS.CONTA_CONTABIL_OBJETO_CUSTO X "
               "WHERE X.CODIGO_CONTA_CONTABIL = " +
               Codigo(Q_ContaContabil.FieldByName("CODIGO_CONTA_CONTABIL").AsFloat()) + ")";
    return sql;
}

// Sets the CFOP rule for the current row in two form members that SQLCFOP reads straight
// afterwards. A supplier CFOP of 6102 gives digit 2, so only entry operations starting with 2 are
// listed. The statement ends in a condition, without an ORDER BY, because the CFOP check appends
// another AND to it.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::defineRegraCFOP()
{
    // Under profiles without the entry rule the two members are left untouched. For documents
    // other than an NF-e the rule applies only where the profile asks for it by digit.
    if (!Perfil.CfopDeEntrada || (U_ImportacaoXML::TipoDocumentoXML != "NFe" && !Perfil.CfopPorDigito))
        return;
    const int digito = DigitoCfopEntrada(RxMemoryData.FieldByName("CfopDe").AsString());
    ExisteRegraNFE = digito > 0;
    if (ExisteRegraNFE)
        SQLRegraCFOPNFE = " SELECT CODIGO_NATUREZA_OPERACAO \"Código\", nome \"Descrição\" FROM "
                          "TALVO_MAT.NATUREZA_OPERACAO WHERE OPERACAO = 'E' AND SUBSTR(CODIGO_NATUREZA_OPERACAO, 1,1) = " +
                          std::to_string(digito);
}

// The CFOP search's statement: the rule of the DE digit, else the entry operations inside or outside the state.
std::string TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::SQLCFOP(const char* SQLFornecedor)
{
    // Must run first, since the flag it sets belongs to the current row and may have changed since
    // the last call.
    defineRegraCFOP();
    if (ExisteRegraNFE)
        return SQLRegraCFOPNFE;
    std::string sql = "Select CODIGO_NATUREZA_OPERACAO \"Código\", nome \"Descrição\" From TALVO_MAT.NATUREZA_OPERACAO "
                      "Where Operacao = 'E'";
    const Variant fornecedor = Primeiro(SQLFornecedor, {{"CGC", Variant(CNPJEmitente)}});
    // The exception lifts the state filter when interstate transport is allowed and the
    // destination state is listed for the chosen entry category. The flag is tested first, so the
    // query runs only when it can matter. A category that is not a number is looked up as 0.
    const bool excecao =
        vPermiteTrasporteInterestadual == 1 &&
        !Primeiro("select 1 from talvo_mat.categoria_excecao_uf_cfop e where UF = :UF and "
                  "SEQUENCIAL_CATEGORIA_ENTRADA = :SEQUENCIAL_CATEGORIA_ENTRADA",
                  {{"UF", Variant(UfDestinatario)},
                   {"SEQUENCIAL_CATEGORIA_ENTRADA",
                    Variant(platform::text::StrToFloatDef(edt_CategoriaEntrada->Text(), 0))}})
             .IsNull();
    // Decode compares the supplier's state with the company's: equal states leave the operations
    // of type 'DE', different ones those of type 'FE'. An unknown supplier is looked up as code 0.
    // As with the digit rule, the text ends in a condition so that more can be added.
    if (!excecao)
        sql += " AND Tipo_Natureza = Decode((SELECT UF FROM TALVO_MAT.Fornecedor WHERE CODIGO_FORNECEDOR = " +
               Codigo(fornecedor.IsNull() ? 0.0 : fornecedor.AsFloat()) +
               "), (SELECT UF FROM TALVO_FIS.Empresa WHERE CODIGO_EMPRESA = " + Codigo(CodigoEmpresa) +
               "), 'DE', 'FE')";
    return sql;
}

// Tells the user and then cancels the change in progress. Abort does not return, so code after a
// call to Recusa runs only when the value was accepted.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::Recusa(const std::string& Texto, const std::string& Titulo)
{
    MessageBox(Texto, Titulo, MB_ICONINFORMATION);
    platform::db::Abort();
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::RecusaPerfil(const std::string& Texto, const std::string& Titulo,
                                                            const std::string& Erro)
{
    // Recusa leaves through Abort, so the exception below is raised only under profiles that do
    // not use message boxes.
    if (Perfil.MensagemEmCaixa)
        Recusa(Mensagem(Texto), Titulo);
    throw std::runtime_error(Erro);
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::RxMemoryDataCfopParaValidate(Field& Sender)
{
    // Checks run only while Confere is on, which lets code fill the rows without them. An empty
    // code is accepted, so the column can be cleared.
    if (!Confere || Sender.AsString().empty())
        return;
    Query q(nullptr, "Q_CfopPara", "Data_Base");
    // The check uses the same builder as the search, so a typed code has to meet the digit or
    // state rule and not merely exist. Here the supplier is found by its own CGC.
    q.SQL().SetText(SQLCFOP(kSQLFornecedorCGC) + " AND CODIGO_NATUREZA_OPERACAO = :CODIGO_NATUREZA_OPERACAO");
    q.ParamByName("CODIGO_NATUREZA_OPERACAO").SetAsFloat(platform::text::StrToFloatDef(Sender.AsString(), -1));
    q.Open();
    // This profile refuses with the short message at once; the others go on to the more detailed
    // refusal below.
    if (q.IsEmpty() && Perfil.CfopComIpiPadrao)
        Recusa("CFOP inválido.", "CFOP");
    if (q.IsEmpty()) {
        // A code of the wrong operation is told as such before it is called unknown.
        if (Perfil.CfopDeEntrada)
            validaCfopEntrada();
        MessageDlg(kCfopInvalido, MsgDlgType::Warning, mbOK);
        platform::db::Abort();
    }
    if (!Perfil.CfopComIpiPadrao)
        return;
    const Variant ipi = Primeiro("SELECT CST_PADRAO_IPI FROM TALVO_MAT.NATUREZA_OPERACAO WHERE CODIGO_NATUREZA_OPERACAO "
                                 "= :CODIGO_NATUREZA_OPERACAO AND CST_PADRAO_IPI IS NOT NULL",
                                 {{"CODIGO_NATUREZA_OPERACAO", Variant(platform::text::StrToFloatDef(Sender.AsString(), -1))}});
    // The operation's default IPI situation replaces whatever the row had, and writing it fires
    // the IPI field's own check and change events. An operation without a default leaves the
    // column alone.
    if (!ipi.IsNull())
        EditaCampo(RxMemoryData, "IpiPara").SetAsString(ipi.AsString());
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::RxMemoryDataIcmsParaValidate(Field& Sender)
{
    // The code is bound as text, so leading zeros such as those of "020" count in the comparison.
    if (Confere && !Sender.AsString().empty() &&
        Primeiro("select 1, codigo_tipo_tributacao From talvo_fis.situacao_tributaria WHERE "
                 "CODIGO_SITUACAO_TRIBUTARIA = :CODIGO_SITUACAO_TRIBUTARIA",
                 {{"CODIGO_SITUACAO_TRIBUTARIA", Variant(Sender.AsString())}})
            .IsNull())
        Recusa(Mensagem(kIcmsInvalido), "ICMS");
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::RxMemoryDataIpiParaValidate(Field& Sender)
{
    // Only situations with Operacao 'E' pass, as in the column's search.
    if (Confere && !Sender.AsString().empty() &&
        Primeiro("Select 1 From talvo_fis.situacao_tributaria_ipi Where Operacao = 'E' And codigo_situacao_ipi = "
                 ":codigo_situacao_ipi",
                 {{"codigo_situacao_ipi", Variant(Sender.AsString())}})
            .IsNull())
        Recusa(Mensagem(kIpiInvalido), "IPI");
}

// Checks the typed PIS/Cofins situation and, under the profile that takes rates from it, fills the
// row's two rates and any missing tax base. Each rate is the non-cumulative one, else the
// cumulative one, else null for taxation type 1 and zero for the other types.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::RxMemoryDataCofinsParaValidate(Field& Sender)
{
    if (!Confere || Sender.AsString().empty())
        return;
    Query q(nullptr, "Q_CofinsPara", "Data_Base");
    // The older forms only check that the code exists.
    q.SQL().SetText(
        !Perfil.AliquotasDaSituacaoPisCofins
            ? "Select 1 From talvo_fis.situacao_tributaria_pis_cofins Where Operacao = 'E'And "
              "codigo_situacao_pis_cofins = :codigo_situacao_pis_cofins"
            : "Select nvl(nvl(s.aliq_pis_nao_cumulativo, s.aliq_pis_cumulativo), "
              "decode(s.codigo_tipo_tributacao,1,null,0)) aliq_pis, nvl(nvl(s.aliq_cofins_nao_cumulativo, "
              "s.aliq_cofins_cumulativo), decode(s.codigo_tipo_tributacao,1,null,0)) aliq_cofins, "
              "s.codigo_tipo_tributacao, s.codigo_situacao_pis_cofins From talvo_fis.situacao_tributaria_pis_cofins s "
              "Where Operacao = 'E' And codigo_situacao_pis_cofins = :codigo_situacao_pis_cofins");
    q.ParamByName("codigo_situacao_pis_cofins").SetAsString(Sender.AsString());
    q.Open();
    if (q.IsEmpty())
        Recusa(Mensagem(kPisCofinsInvalido), "PIS/Cofins");
    if (!Perfil.AliquotasDaSituacaoPisCofins)
        return;
    auto& d = RxMemoryData;
    const std::tuple<const char*, const char*, const char*> impostos[] = {
        {"ALIQ_PIS", "AliquotaPis", "BaseCalculoPIS"}, {"ALIQ_COFINS", "AliquotaCofins", "BaseCalculoCofins"}};
    for (const auto& [coluna, aliquota, base] : impostos) {
        const Field& taxa = q.FieldByName(coluna);
        // A null rate comes from a type 1 situation with no rate on record; the rate already in
        // the row is then kept instead of being overwritten with zero.
        if (taxa.IsNull())
            continue;
        d.FieldByName(aliquota).SetAsFloat(taxa.AsFloat());
        // A base is supplied only when there is none and the rate needs one: with a rate of 1.65,
        // a base of 0 and a net value of 1000, the base becomes 1000. A base already in the row is
        // never replaced.
        if (d.FieldByName(base).AsFloat() == 0 && taxa.AsFloat() > 0)
            d.FieldByName(base).SetAsFloat(d.FieldByName("ProdutoValorLiquido").AsFloat());
    }
}

// The stock unit always serves as the purchase unit; any other needs the material's conversion.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::RxMemoryDataUnidadeMaterialValidate(Field& Sender)
{
    const std::string unidade = Sender.AsString();
    // Unlike the tax checks, this one does not look at Confere, so it also applies to units
    // written by code.
    if (unidade.empty() || unidade == RxMemoryData.FieldByName("UnidadeEstoque").AsString())
        return;
    if (Primeiro("SELECT 1 FROM TALVO_MAT.Conversao_Unidade C WHERE C.Codigo_Material = :CODIGO_MATERIAL AND "
                 "C.UNIDADE_MEDIDA_CONVERSAO = :UNIDADE_MEDIDA",
                 {{"CODIGO_MATERIAL",
                   Variant(platform::text::StrToFloatDef(RxMemoryData.FieldByName("ProdutoPara").AsString(), -1))},
                  {"UNIDADE_MEDIDA", Variant(unidade)}})
            .IsNull())
        Recusa(kUnidadeNaoCadastrada, "Atenção");
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::RxMemoryDataNotaRemessaValidate(Field& Sender)
{
    auto& d = RxMemoryData;
    // The typed number and the key of the note it stands for must agree, so clearing one clears
    // the other.
    if (Sender.IsNull()) {
        d.FieldByName("SequencialNotaSaida").Clear();
        return;
    }
    // Looks for the note with the same joins as the search, so it must belong to this supplier's
    // entity and hold the row's material. If the number occurs more than once, the lowest
    // sequential is taken.
    const Variant sequencial =
        Primeiro("SELECT NS.SEQUENCIAL_NOTA_SAIDA" +
                     JuncoesRemessa(Codigo(codigo_fornecedor), Codigo(d.FieldByName("ProdutoPara").AsString())) +
                     " AND NS.NOTA_SAIDA = :NOTA_SAIDA ORDER BY NS.SEQUENCIAL_NOTA_SAIDA",
                 {{"NOTA_SAIDA", Variant(Sender.AsFloat())}});
    if (sequencial.IsNull()) {
        // Cleared before the refusal, because Recusa does not return and the key of the previous
        // note would otherwise remain in the row.
        d.FieldByName("SequencialNotaSaida").Clear();
        Recusa(kNotaRemessaInvalida, "Nota Remessa");
    }
    d.FieldByName("SequencialNotaSaida").SetAsInteger(sequencial.AsInteger());
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::ValidaReducao(CellEditor& Sender, const Variant& Valor)
{
    const std::string icms = RxMemoryData.FieldByName("IcmsPara").AsString();
    // A reduction is accepted only with ICMS situation 020 or 070; a blank one is accepted with
    // any situation.
    if (platform::text::Trim(platform::text::VarToStr(Valor)).empty() || icms == "020" || icms == "070")
        return;
    // An automatic run raises the error for its caller to handle, since no one is there to answer
    // a message box.
    if (Automatica())
        throw std::runtime_error(kReducaoNaoPermitida);
    MessageDlg(kReducaoNaoPermitida, MsgDlgType::Error, mbOK);
    EditaCampo(RxMemoryData, "ReducaoIcms").Clear();
    // The editor is emptied as well as the field, and marked unmodified so that it does not write
    // the refused text again. Focus then goes to the ICMS situation, the value that decides
    // whether a reduction is allowed.
    Sender.EditValue = Variant();
    Sender.Modified = false;
    cxGrid1DBBandedTableView1->SetFocusedColumn(Coluna("IcmsPara"));
    platform::db::Abort();
}

// After a PARA situation changes: an NF-e's rates are kept; a CT-e's are typed for a taxed situation (type 1)
// and zero otherwise.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::AliquotasEditaveis(const char* TabelaCodigo, const char* Operacao,
                                                                  const std::string& Situacao,
                                                                  std::initializer_list<const char*> Aliquotas)
{
    // Starting from false makes the columns read-only for an NF-e without a query and without
    // touching their rates.
    bool editavel = false;
    if (U_ImportacaoXML::TipoDocumentoXML != "NFe") {
        const Variant tipo = Primeiro(std::string("SELECT CODIGO_TIPO_TRIBUTACAO FROM ") + TabelaCodigo +
                                          " = :SITUACAO" + Operacao,
                                      {{"SITUACAO", Variant(Situacao)}});
        // A code that is not found gives null and is treated like an untaxed one: the rates go to
        // zero and the columns are locked.
        editavel = !tipo.IsNull() && tipo.AsInteger() == 1;
        if (!editavel)
            for (const char* aliquota : Aliquotas)
                RxMemoryData.FieldByName(aliquota).SetAsFloat(0);
    }
    for (const char* aliquota : Aliquotas)
        Coluna(aliquota)->Properties.ReadOnly = !editavel;
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::RxMemoryDataIpiParaChange(Field& Sender)
{
    if (!Confere)
        return;
    Query q(nullptr, "Q_IpiParaTipo", "Data_Base");
    q.SQL().SetText("Select codigo_tipo_tributacao From talvo_fis.situacao_tributaria_ipi Where Operacao = 'E' AND "
                    "codigo_situacao_ipi = :codigo_situacao_ipi");
    q.ParamByName("codigo_situacao_ipi").SetAsString(Sender.AsString());
    q.Open();
    // An empty code finds no row either but is a valid state, so only a code that was actually
    // given is refused.
    if (q.IsEmpty() && !Sender.AsString().empty())
        RecusaPerfil(kIpiInvalido, "IPI", kIpiInvalido);
    if (!Perfil.AliquotasPelaSituacao)
        return;
    // Reached with an empty code too; outside an NF-e that finds no type, which zeroes the IPI
    // rate and locks its column.
    AliquotasEditaveis("talvo_fis.situacao_tributaria_ipi WHERE codigo_situacao_ipi", " AND Operacao = 'E'",
                       Sender.AsString(), {"AliquotaIPI"});
}

// Keeps the distribution panel in step with the row the user moves to.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::RxMemoryDataAfterScroll(platform::db::Dataset&) { MostraDistribuicao(); }

// A material code typed in the grid assigns the products of the rows.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::cxGrid1DBBandedTableView1ProdutoParaPropertiesValidate(
    const Variant& DisplayValue)
{
    // A blank editor changes nothing. Otherwise the pass covers all rows that have a product, not
    // just the one being edited.
    if (!platform::text::Trim(platform::text::VarToStr(DisplayValue)).empty())
        atribuiProdutos();
}

// Shows the distribution panel only while the current row is a direct application, and filters it
// by the row's product. Rows with the same product therefore show the same distribution lines.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::MostraDistribuicao()
{
    const auto& d = RxMemoryData;
    const bool direta = d.Active() && !d.IsEmpty() && d.FieldByName("AplicacaoDireta").AsInteger() == 1;
    GBDistribuicao->Visible = direta;
    if (!direta)
        return;
    RxMDistribuicaoCusto.SetFilter("ProdutoPara = '" + d.FieldByName("ProdutoPara").AsString() + "'");
    RxMDistribuicaoCusto.SetFiltered(true);
}

// The material's distribution by the accounts and cost objects of its purchase requests, when it has none yet.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::carregaDistribuicaoOrdemCompra(const std::string& Material)
{
    auto& c = RxMDistribuicaoCusto;
    // The filter goes on before the emptiness test, so that IsEmpty speaks of this material alone.
    // This is also what stops a repeated pass from adding the shares twice.
    c.SetFilter("ProdutoPara = " + platform::text::QuotedStr(Material));
    c.SetFiltered(true);
    if (!c.IsEmpty())
        return;
    const std::string ordens = OrdensDoMemo();
    if (ordens.empty())
        return;
    DistribuiRateio(SQLRateioSolicitacao(ordens), Material);
}

std::string TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::SQLRateioSolicitacao(const std::string& Ordens)
{
    // Each group's value is divided by the total of all groups, so 300 and 700 give shares of 0.3
    // and 0.7. The (+) outer joins keep items without a purchase request, which come out with a
    // null account. The column names and :codigo_material are what DistribuiRateio expects.
    return "select i.codigo_material, s.codigo_empenho, e.descricao desc_empenho, s.codigo_objeto_custo, "
           "o.descricao desc_objeto_custo, sum(i.valor_total) valor_total, "
           "sum(i.valor_total) / sum(sum(i.valor_total)) over() rateio "
           "from talvo_mat.item_compra i, talvo_mat.solicitacao_compra s, talvo_ger.empenho e, talvo_ger.objeto_custo o "
           "where s.id_item_compra(+) = i.id_item_compra and e.codigo_empenho(+) = s.codigo_empenho "
           "and o.codigo_objeto_custo(+) = s.codigo_objeto_custo "
           "and i.ano_ordem_compra||'/'||i.numero_ordem_compra in " + Ordens +
           " and i.codigo_material = :codigo_material "
           "group by i.codigo_material, s.codigo_empenho, e.descricao, s.codigo_objeto_custo, o.descricao "
           "order by s.codigo_empenho, s.codigo_objeto_custo";
}

std::string TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::SQLRateioOrdemDireta(const std::string& Ordens)
{
    // Takes the shares from the costs recorded on the order's items instead of from purchase
    // requests, so an item without cost rows gives none. The columns carry the same names as in
    // SQLRateioSolicitacao, so DistribuiRateio can read either.
    return "SELECT ITC.CODIGO_MATERIAL, IT.CODIGO_EMPENHO, e.descricao desc_empenho, IT.CODIGO_OBJETO_CUSTO, "
           "o.descricao desc_objeto_custo, SUM(IT.VALOR) VALOR_TOTAL, SUM(IT.VALOR)/SUM(sum(IT.VALOR)) over() rateio "
           "FROM TALVO_MAT.ITEM_COMPRA_CUSTO IT, TALVO_MAT.ITEM_COMPRA ITC, talvo_ger.empenho e, talvo_ger.objeto_custo o "
           "WHERE IT.ID_ITEM_COMPRA = ITC.ID_ITEM_COMPRA AND e.codigo_empenho(+) = IT.CODIGO_EMPENHO "
           "AND o.codigo_objeto_custo(+) = IT.CODIGO_OBJETO_CUSTO "
           "AND ITC.ano_ordem_compra||'/'||ITC.numero_ordem_compra in " + Ordens +
           " AND ITC.CODIGO_MATERIAL = :codigo_material "
           "GROUP BY ITC.CODIGO_MATERIAL, IT.CODIGO_EMPENHO, e.descricao, IT.CODIGO_OBJETO_CUSTO, o.descricao "
           "ORDER BY IT.CODIGO_EMPENHO, IT.CODIGO_OBJETO_CUSTO";
}

// One distribution row of the current grid row per share the statement gives its material, each term of the
// item's cost rounded on its own; the rows posted are returned.
std::vector<platform::db::Bookmark> TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::DistribuiRateio(const std::string& SQL,
                                                                                             const std::string& Material)
{
    const double material = platform::text::StrToFloatDef(platform::text::Trim(Material), -1);
    // A code that is not a number would match nothing and leave the item without a distribution
    // unnoticed, so it stops here.
    if (material < 0)
        throw std::runtime_error("Material inválido para a distribuição: " + Material);
    Q_RateioCusto.Close();
    Q_RateioCusto.SQL().SetText(SQL);
    Q_RateioCusto.ParamByName("codigo_material").SetAsFloat(material);
    Q_RateioCusto.Open();
    auto& c = RxMDistribuicaoCusto;
    const auto& d = RxMemoryData;
    // Takes a share of one amount of the current grid row and rounds it to cents: 0.3 of 99.99 is
    // 29.997, which becomes 30.00.
    const auto parte = [&](double Rateio, const char* Campo) {
        return platform::text::RoundTo(Rateio * d.FieldByName(Campo).AsFloat(), -2);
    };
    std::vector<platform::db::Bookmark> linhas;
    for (; !Q_RateioCusto.Eof(); Q_RateioCusto.Next()) {
        const double rateio = Q_RateioCusto.FieldByName("RATEIO").AsFloat();
        c.Append();
        c.FieldByName("id_item").SetAsInteger(d.FieldByName("id_item").AsInteger());
        c.FieldByName("CodigoAlmoxarifado").SetAsVariant(d.FieldByName("CodigoAlmoxarifado").AsVariant());
        c.FieldByName("ProdutoPara").SetAsString(Q_RateioCusto.FieldByName("CODIGO_MATERIAL").AsString());
        c.FieldByName("CodigoContaContabil").SetAsVariant(Q_RateioCusto.FieldByName("CODIGO_EMPENHO").AsVariant());
        c.FieldByName("ContaContabil").SetAsString(Q_RateioCusto.FieldByName("DESC_EMPENHO").AsString());
        // A share without a cost object leaves the code empty instead of storing a zero that
        // points to nothing.
        if (Q_RateioCusto.FieldByName("CODIGO_OBJETO_CUSTO").AsFloat() > 0)
            c.FieldByName("CodigoObjetoCusto").SetAsString(Q_RateioCusto.FieldByName("CODIGO_OBJETO_CUSTO").AsString());
        c.FieldByName("ObjetoCusto").SetAsString(Q_RateioCusto.FieldByName("DESC_OBJETO_CUSTO").AsString());
        // Under the simple item profile, IPI and withheld ST stay out of the cost.
        const double impostos =
            Perfil.ItemSimples ? 0.0 : parte(rateio, "ValorIPI") + parte(rateio, "VALOR_ICMS_ST_RETIDO");
        // For a share of 0.5, a product value of 200, discount 10, expenses 4, freight 6 and IPI
        // 20 with no ST give 100 - 5 + 2 + 3 + 10 = 110.
        c.FieldByName("Valor").SetAsFloat(parte(rateio, "ProdutoValor") - parte(rateio, "DescontoItem") +
                                          parte(rateio, "DespesasAcessorias") + parte(rateio, "ValorFrete") + impostos);
        // The row is posted before its bookmark is taken, so the bookmark returned to the caller
        // refers to a stored row.
        GravaLinha(c);
        linhas.push_back(c.GetBookmark());
    }
    Q_RateioCusto.Close();
    return linhas;
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::RxMemoryDataProdutoParaValidate(Field& Sender)
{
    if (Perfil.MaterialSemValidacao || Sender.AsString().empty())
        return;
    // The product brings its own direct-application flag, and it must be written before
    // MostraDistribuicao, which reads it to show or hide the panel.
    RxMemoryData.FieldByName("AplicacaoDireta").SetAsVariant(
        Primeiro("SELECT APLICACAO_DIRETA FROM TALVO_MAT.MATERIAL WHERE CODIGO_MATERIAL = :M",
                 {{"M", Variant(platform::text::StrToFloatDef(Sender.AsString(), -1))}}));
    MostraDistribuicao();
}

// Keeps in ordemCompraDireta whether the note's order is direct. When the memo names several
// orders, the first by year and number decides for all of them; no order, or none found, counts as
// not direct. AlmoxarifadoPorOrdem picks its statement by this value.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::verificaOrdemCompraDireta()
{
    const std::string ordens = OrdensDoMemo();
    // Memo lines that name no order of the firm (an item's xPed) make no direct order.
    const Variant direta =
        ordens.empty() ? Variant()
                       : Primeiro("SELECT NVL(DIRETA, 0) FROM TALVO_MAT.ORDEM_COMPRA WHERE ANO_ORDEM_COMPRA||'/'||"
                                  "NUMERO_ORDEM_COMPRA IN " + ordens + " ORDER BY ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA",
                                  {});
    ordemCompraDireta = direta.IsNull() ? 0 : direta.AsInteger();
}

// The purchase unit is the note's unit when the material has a conversion for it, else the
// material's main unit. The text ends in its WHERE and calls the material M, so that
// FiltroBoletim("M") can be added to it.
std::string TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::SQLMaterialAtivo() const
{
    // The unit joined by the material's key, so that each row reads only its own conversions.
    return "SELECT M.NOME, M.UNIDADE_MEDIDA_PRINCIPAL, NVL(C.UNIDADE_MEDIDA_CONVERSAO, M.UNIDADE_MEDIDA_PRINCIPAL) "
           "CODIGO_UNIDADE_MEDIDA FROM TALVO_MAT.V_MATERIAL M LEFT JOIN TALVO_MAT.CONVERSAO_UNIDADE C "
           "ON C.CODIGO_MATERIAL = M.CODIGO_MATERIAL AND C.UNIDADE_MEDIDA_CONVERSAO = :UNIDADE_MEDIDA_XML "
           "AND EXISTS (SELECT 1 FROM TALVO_MAT.UNIDADE_MEDIDA U WHERE U.CODIGO_UNIDADE_MEDIDA = "
           "C.UNIDADE_MEDIDA_CONVERSAO) WHERE M.CODIGO_MATERIAL = :CODIGO_MATERIAL AND M.SITUACAO = 'D'";
}

// The stock room and direct application of the row's material by the note's orders; false when no row tells.
bool TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::AlmoxarifadoPorOrdem(bool Passe)
{
    auto& d = RxMemoryData;
    const std::string ordens = OrdensDoMemo();
    Q_Almoxarifado.Close();
    // The older forms: a row's change reads the stock rooms through the view; their pass reads them as the current
    // form's change does, with no order company, and without orders from the table.
    const bool antigos = Perfil.AlmoxarifadosAntigos;
    // Only the current form's pass uses the statement that also returns the stock room's company,
    // which the test near the end of this method needs.
    const bool passeCompleto = Passe && !antigos;
    const std::string almoxarifados = antigos && !Passe ? "TALVO_MAT.V_ALMOXARIFADO" : "TALVO_MAT.ALMOXARIFADO";
    const std::string almoxarifadosSemOrdem = antigos && Passe ? "TALVO_MAT.ALMOXARIFADO" : "TALVO_MAT.V_ALMOXARIFADO";
    std::string sql;
    // For a direct order the item's TIPO_APLICACAO decides: 'A' gives 1, 'E' gives 0, and anything
    // else falls back to the material's own flag. The pass's statement joins the stock room
    // loosely and returns its company, while the row change's keeps only stock rooms of this
    // company, so there a material stored elsewhere gives no row.
    if (!ordens.empty() && ordemCompraDireta == 1)
        sql = passeCompleto ? "SELECT NVL(CASE WHEN I.TIPO_APLICACAO = 'A' THEN 1 WHEN I.TIPO_APLICACAO = 'E' THEN 0 END, "
                      "M.APLICACAO_DIRETA) APLICACAO_DIRETA, M.CODIGO_ALMOXARIFADO, A.CODIGO_EMPRESA FROM "
                      "TALVO_MAT.MATERIAL M LEFT JOIN (SELECT I.* FROM TALVO_MAT.ITEM_COMPRA I, TALVO_MAT.ORDEM_COMPRA O "
                      "WHERE O.ANO_ORDEM_COMPRA = I.ANO_ORDEM_COMPRA AND O.NUMERO_ORDEM_COMPRA = I.NUMERO_ORDEM_COMPRA "
                      "AND O.CODIGO_EMPRESA = :codigo_empresa AND I.ANO_ORDEM_COMPRA||'/'||I.NUMERO_ORDEM_COMPRA IN " +
                          ordens + ") I ON I.CODIGO_MATERIAL = M.CODIGO_MATERIAL LEFT JOIN TALVO_MAT.V_ALMOXARIFADO A "
                                   "ON A.CODIGO_ALMOXARIFADO = M.CODIGO_ALMOXARIFADO WHERE M.CODIGO_MATERIAL = "
                                   ":codigo_material ORDER BY I.ID_ITEM_COMPRA"
                    : "SELECT NVL(CASE WHEN I.TIPO_APLICACAO = 'A' THEN 1 WHEN I.TIPO_APLICACAO = 'E' THEN 0 END, "
                      "M.APLICACAO_DIRETA) APLICACAO_DIRETA, M.CODIGO_ALMOXARIFADO FROM TALVO_MAT.MATERIAL M JOIN " +
                          almoxarifados + " A ON A.CODIGO_ALMOXARIFADO = M.CODIGO_ALMOXARIFADO AND A.CODIGO_EMPRESA = "
                      ":codigo_empresa LEFT JOIN (SELECT * FROM TALVO_MAT.ITEM_COMPRA WHERE ANO_ORDEM_COMPRA||'/'||"
                      "NUMERO_ORDEM_COMPRA IN " + ordens + ") I ON I.CODIGO_MATERIAL = M.CODIGO_MATERIAL WHERE "
                                                           "M.CODIGO_MATERIAL = :codigo_material ORDER BY I.ID_ITEM_COMPRA";
    else if (!ordens.empty())
        sql = "SELECT NVL(A.APLICACAO_DIRETA, M.APLICACAO_DIRETA) APLICACAO_DIRETA, NVL(A.CODIGO_ALMOXARIFADO, "
              "M.CODIGO_ALMOXARIFADO) CODIGO_ALMOXARIFADO FROM TALVO_MAT.MATERIAL M LEFT JOIN (SELECT I.ID_ITEM_COMPRA, "
              "I.CODIGO_MATERIAL, DECODE(S.TIPO, 2, 1, 0) APLICACAO_DIRETA, S.CODIGO_ALMOXARIFADO FROM "
              "TALVO_MAT.ITEM_COMPRA I LEFT JOIN TALVO_MAT.SOLICITACAO_COMPRA S ON S.ID_ITEM_COMPRA = I.ID_ITEM_COMPRA "
              "WHERE I.ANO_ORDEM_COMPRA||'/'||I.NUMERO_ORDEM_COMPRA IN " + ordens +
              ") A ON A.CODIGO_MATERIAL = M.CODIGO_MATERIAL WHERE M.CODIGO_MATERIAL = :codigo_material "
              "ORDER BY A.ID_ITEM_COMPRA";
    else
        sql = "SELECT M.APLICACAO_DIRETA, NVL(M.CODIGO_ALMOXARIFADO, -1) CODIGO_ALMOXARIFADO FROM TALVO_MAT.MATERIAL M, " +
              almoxarifadosSemOrdem + " A WHERE A.CODIGO_ALMOXARIFADO = M.CODIGO_ALMOXARIFADO "
              "AND A.CODIGO_EMPRESA = :codigo_empresa AND M.CODIGO_MATERIAL = :codigo_material";
    Q_Almoxarifado.SQL().SetText(sql);
    // The statement for orders that are not direct has no company parameter, so it is set only
    // where it exists.
    if (Q_Almoxarifado.Params().FindParam("codigo_empresa"))
        Q_Almoxarifado.ParamByName("codigo_empresa").SetAsFloat(CodigoEmpresa);
    Q_Almoxarifado.ParamByName("codigo_material")
        .SetAsFloat(platform::text::StrToFloatDef(d.FieldByName("ProdutoPara").AsString(), -1));
    Q_Almoxarifado.Open();
    // Second try, only without orders: the lowest-numbered stock room that holds the material and
    // belongs to this company or to none, else the one in the material's record.
    if (Q_Almoxarifado.IsEmpty() && ordens.empty()) {
        Q_Almoxarifado.Close();
        Q_Almoxarifado.SQL().SetText(
            "SELECT M.APLICACAO_DIRETA, NVL((SELECT MIN(E.CODIGO_ALMOXARIFADO) FROM TALVO_MAT.ESTOQUE E, "
            "TALVO_MAT.V_ALMOXARIFADO A WHERE A.CODIGO_ALMOXARIFADO = E.CODIGO_ALMOXARIFADO AND E.CODIGO_MATERIAL = "
            "M.CODIGO_MATERIAL AND NVL(A.CODIGO_EMPRESA, :codigo_empresa) = :codigo_empresa), M.CODIGO_ALMOXARIFADO) "
            "CODIGO_ALMOXARIFADO FROM TALVO_MAT.MATERIAL M WHERE M.CODIGO_MATERIAL = :codigo_material");
        Q_Almoxarifado.ParamByName("codigo_empresa").SetAsFloat(CodigoEmpresa);
        Q_Almoxarifado.ParamByName("codigo_material")
            .SetAsFloat(platform::text::StrToFloatDef(d.FieldByName("ProdutoPara").AsString(), -1));
        Q_Almoxarifado.Open();
    }
    if (Q_Almoxarifado.IsEmpty())
        return false;
    // FindField answers only for the statement that returns the company. A stock room of another
    // company is not written to the row, but the direct-application flag below still is.
    const bool outraEmpresa = Passe && Q_Almoxarifado.FindField("CODIGO_EMPRESA") &&
                              Q_Almoxarifado.FieldByName("CODIGO_EMPRESA").AsFloat() != CodigoEmpresa;
    if (!outraEmpresa)
        EditaCampo(d, "CodigoAlmoxarifado").SetAsVariant(Q_Almoxarifado.FieldByName("CODIGO_ALMOXARIFADO").AsVariant());
    // Only the first row is read, and the statements that use orders sort by item, so the earliest
    // order item prevails when several cover the material.
    EditaCampo(d, "AplicacaoDireta").SetAsInteger(Q_Almoxarifado.FieldByName("APLICACAO_DIRETA").AsInteger());
    return true;
}

// The material of the current row: name, stock and purchase units and factor, then its stock room by the orders.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::AtribuiMaterial(bool Passe)
{
    auto& d = RxMemoryData;
    Query q(nullptr, "Q_Material", "Data_Base");
    // The occurrence report limits materials only in the pass over the rows, not when a single
    // row's product changes.
    q.SQL().SetText(SQLMaterialAtivo() + (Passe ? FiltroBoletim("M") : std::string()));
    const std::string material = d.FieldByName("ProdutoPara").AsString();
    const std::string unidade = d.FieldByName("UnidadeMedida").AsString();
    q.ParamByName("CODIGO_MATERIAL").SetAsFloat(platform::text::StrToFloatDef(material, -1));
    // In the pass the unit is compared as it stands in the row; in a row's change it is put in
    // upper case first, unless the profile keeps it as read.
    q.ParamByName("UNIDADE_MEDIDA_XML")
        .SetAsString(Passe || Perfil.UnidadeComoLida ? unidade : platform::text::UpperCase(unidade));
    q.Open();
    if (q.IsEmpty()) {
        // The older layouts' forms show the box on any material; the current one raises out of a row's change.
        if (!Perfil.MensagemEmCaixa && (!Passe || Automatica())) {
            // The refused product is cleared before raising, so that the row does not keep it once
            // the exception has left this method.
            LimpaMaterial();
            throw std::runtime_error(kMaterialBloqueado);
        }
        MessageBox(Mensagem(kMaterialBloqueado), "Material", MB_ICONINFORMATION);
        LimpaMaterial();
        return;
    }
    EditaCampo(d, "DescricaoProdutoPara").SetAsString(q.FieldByName("NOME").AsString());
    EditaCampo(d, "UnidadeEstoque").SetAsString(q.FieldByName("UNIDADE_MEDIDA_PRINCIPAL").AsString());
    EditaCampo(d, "UnidadeMaterial").SetAsString(q.FieldByName("CODIGO_UNIDADE_MEDIDA").AsString());
    if (!d.FieldByName("UnidadeMaterial").AsString().empty())
        AtualizaFatorConversao(material, d.FieldByName("UnidadeMaterial").AsString());
    // Must come before AlmoxarifadoPorOrdem, which relies on the flag set here.
    verificaOrdemCompraDireta();
    // The result is not used: when no row is found, the item keeps the stock room and flag it
    // already had.
    AlmoxarifadoPorOrdem(Passe);
    GravaLinha(d);
    // The factor was first worked out for the purchase unit; this second call, after the row is
    // posted, passes the unit of the note.
    AtualizaFatorConversao(material, d.FieldByName("UnidadeMedida").AsString());
}

// Clears the row's material without running its events again, and posts the row.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::LimpaMaterial()
{
    auto& d = RxMemoryData;
    Field& produto = d.FieldByName("ProdutoPara");
    // The handlers are moved aside while the fields are cleared. A moved-from std::function may
    // hold anything, so both are then set to null explicitly.
    auto validacao = std::move(produto.OnValidate);
    auto mudanca = std::move(produto.OnChange);
    produto.OnValidate = nullptr;
    produto.OnChange = nullptr;
    EditaCampo(d, "ProdutoPara").Clear();
    EditaCampo(d, "DescricaoProdutoPara").Clear();
    // Put back before the row is posted, so that later changes to the product are checked again.
    produto.OnValidate = std::move(validacao);
    produto.OnChange = std::move(mudanca);
    GravaLinha(d);
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::rxmDataProdutoChange(Field& Sender)
{
    // Handles the one row whose product changed. An emptied product needs no lookup and would only
    // be reported as blocked.
    if (!Sender.AsString().empty())
        AtribuiMaterial(false);
}

// Runs the material pass over each row that has a product and loads the distribution of the direct
// ones. It does nothing when the current row has no product, even if others have one, and ends on
// the row where it began.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::atribuiProdutos()
{
    auto& d = RxMemoryData;
    if (d.IsEmpty() || d.FieldByName("ProdutoPara").AsString().empty())
        return;
    // Posts the pending edit first, so that the typed product is part of the data before the
    // cursor moves.
    GravaLinha(d);
    const auto atual = d.GetBookmark();
    std::vector<platform::db::Bookmark> linhas;
    // The rows are collected before any is changed, because AtribuiMaterial edits and posts them,
    // and a loop by Next would depend on the cursor staying in place.
    for (d.First(); !d.Eof(); d.Next())
        if (!d.FieldByName("ProdutoPara").AsString().empty())
            linhas.push_back(d.GetBookmark());
    for (const auto linha : linhas) {
        d.GotoBookmark(linha);
        AtribuiMaterial(true);
        // The product is read again because AtribuiMaterial may have cleared a blocked one. Forms
        // with the older stock rooms load a distribution only when the order table has rows.
        if (!d.FieldByName("ProdutoPara").AsString().empty() && d.FieldByName("AplicacaoDireta").AsInteger() == 1 &&
            !(Perfil.AlmoxarifadosAntigos && RxMemoryOrdemCompra.IsEmpty()))
            carregaDistribuicaoOrdemCompra(d.FieldByName("ProdutoPara").AsString());
    }
    d.GotoBookmark(atual);
}
