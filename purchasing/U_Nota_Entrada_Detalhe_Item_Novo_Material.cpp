/*
 * Fills and checks the material side of an invoice item: supplier's code, units, warehouse,
 * discount, direct application, IVA data and remittance note. The handlers write to the item's
 * dataset through Campo, mostly only while EmEdicao holds, and read supplier, company and invoice
 * keys from the header form, Cabecalho_. Lookups go to the database each time, so the results
 * follow the item's current material. Refusals come in two strengths: a message with a plain
 * return, or a message followed by Abort, which also stops the caller. Control handlers are called
 * directly after fields are set by code, so derived fields get filled.
 */
#include "purchasing/U_Nota_Entrada_Detalhe_Item_Novo.h"

#include "core/C_PesquisaGlobal2.h"
#include "core/U_TALVO.h"
#include "platform/db/Errors.h"
#include "platform/text/DateTime.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo.h"

#include <optional>

using namespace platform::ui;
using namespace U_Nota_Entrada_Detalhe_Item_Novo;
using platform::text::Trim;
using platform::text::Variant;

// Edit1 is a plain Edit with no field behind it, so Edit1Exit has to copy its text into the item.
// The panel is 44 high and the box sits at top 50, just below it; AjustaPainelNotaRemessa later
// moves both sideways together.
void TF_Nota_Entrada_Detalhe_Item_Novo::CriaCodigoFabricante()
{
    pnlFabricante = new Panel(this, "pnlFabricante", pnlCodigo);
    Posiciona(pnlFabricante, 640, 0, 140, 44);
    Rotulo(pnlFabricante, "Edit1", "Código Fabricante", 0, 4);
    Edit1 = new Edit(this, "Edit1", pnlFabricante);
    Posiciona(Edit1, 0, 20, 140, 21);
    Edit1->OnExit = [this](Component* s) { Edit1Exit(s); };
    cbTipoAplicacao = Marca(pnlCodigo, "cbTipoAplicacao", "APLICACAO_DIRETA", "Aplicação Direta", 640, 50);
    cbTipoAplicacao->Width = 120;
    cbTipoAplicacao->OnClick = [this](Component* s) { cbTipoAplicacaoClick(s); };
}

// The supplier's own code of a material picks the material; the units follow the material either way.
void TF_Nota_Entrada_Detalhe_Item_Novo::Edit1Exit(Component*)
{
    const std::string codigo = Trim(Edit1->Text());
    // A blank code leaves the item untouched, so tabbing through the box doesn't clear a material
    // chosen another way.
    if (codigo.empty() || !EmEdicao())
        return;
    // Both stay null unless the query finds a row: the return inside the lambda leaves only the
    // lambda, and the null test after it tells the two outcomes apart.
    Variant nome = Variant::Null(), codigoMaterial = Variant::Null();
    platform::db::WithQuery("Data_Base", [&](platform::db::Query& q) {
        q.SQL().AddStrings({"SELECT M.NOME, M.CODIGO_MATERIAL FROM TALVO_MAT.MATERIAL M, TALVO_MAT.MATERIAL_FORNECEDOR MF",
                            " WHERE M.CODIGO_MATERIAL = MF.CODIGO_MATERIAL AND MF.CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR",
                            "   AND MF.CODIGO_MATERIAL_FORNECEDOR = :CODIGO_MATERIAL_FORNECEDOR"});
        // The code is matched only within the invoice's supplier, since two suppliers may use the
        // same code for different materials.
        q.ParamByName("CODIGO_FORNECEDOR").SetValue(Cabecalho_.MainTable->FieldByName("CODIGO_FORNECEDOR").AsVariant());
        q.ParamByName("CODIGO_MATERIAL_FORNECEDOR").SetValue(Variant(codigo));
        q.Open();
        if (q.IsEmpty())
            return;
        nome = q.FieldByName("NOME").AsVariant();
        codigoMaterial = q.FieldByName("CODIGO_MATERIAL").AsVariant();
    });
    if (!codigoMaterial.IsNull()) {
        // With the material field read-only, the found material is not written; only the
        // supplier's code is recorded and the focus moves on.
        if (!Campo("CODIGO_MATERIAL").ReadOnly) {
            Campo("NOME_MATERIAL").SetValue(nome);
            Campo("CODIGO_MATERIAL").SetValue(codigoMaterial);
        }
        Campo("CODIGO_MATERIAL_FORNECEDOR").SetAsString(codigo);
        // DBEdit19 takes the focus when the layout shows it, otherwise DBEdit13. CanFocus is asked
        // first because focusing a hidden or disabled control is an error.
        Control* proximo = DBEdit19->Visible ? static_cast<Control*>(DBEdit19) : DBEdit13;
        if (proximo->CanFocus())
            proximo->SetFocus();
    } else {
        MessageDlg(kMaterialFornecedorNaoCadastrado, MsgDlgType::Error, mbOK);
        if (DBEdit1->CanFocus())
            DBEdit1->SetFocus();
    }
    // Reached whether or not the code was found, so the unit comes from the material now in the
    // item, which may be one entered earlier.
    const Variant unidade = U_TALVO::RetornaCampo("TALVO_MAT.MATERIAL", "CODIGO_UNIDADE_MEDIDA", "CODIGO_MATERIAL", "",
                                                  Campo("CODIGO_MATERIAL").AsVariant());
    Campo("UNIDADE_ENTRADA").SetValue(unidade);
    Campo("DESC_UNIDADE_ENTRADA")
        .SetValue(U_TALVO::RetornaCampo("TALVO_MAT.UNIDADE_MEDIDA", "DESCRICAO", "CODIGO_UNIDADE_MEDIDA", "", unidade));
    Campo("CODIGO_MATERIAL_FORNECEDOR").SetAsString(codigo);
    // A unit already in the item is kept; the purchase unit fills only an empty field, and only
    // when UnidadeCompra returns one.
    if (Campo("CODIGO_UNIDADE_MEDIDA").IsNull())
        if (const auto unidade = UnidadeCompra())
            Campo("CODIGO_UNIDADE_MEDIDA").SetValue(*unidade);
    AbreUnidades();
    // Only a row being inserted takes the material's warehouse, so editing a stored item keeps its
    // own. This stays last because AlmoxarifadoMaterial may abort, and anything after it would
    // then be skipped.
    if (MainTable->State() == platform::db::DatasetState::Insert && Campo("CODIGO_MATERIAL").AsFloat() != 0)
        AlmoxarifadoMaterial();
}

// The material's own warehouse; a material without a row stops the exit.
void TF_Nota_Entrada_Detalhe_Item_Novo::AlmoxarifadoMaterial()
{
    // The optional separates two cases: no material row leaves it empty and aborts, while a row
    // with a null warehouse holds a null Variant that is copied to the item.
    std::optional<Variant> almoxarifado;
    platform::db::WithQuery("Data_Base", [&](platform::db::Query& q) {
        q.SQL().Add("SELECT CODIGO_ALMOXARIFADO FROM TALVO_MAT.MATERIAL WHERE CODIGO_MATERIAL = :CODIGO_MATERIAL");
        q.ParamByName("CODIGO_MATERIAL").SetValue(Campo("CODIGO_MATERIAL").AsVariant());
        q.Open();
        if (!q.IsEmpty())
            almoxarifado = q.FieldByName("CODIGO_ALMOXARIFADO").AsVariant();
    });
    if (!almoxarifado) {
        MessageDlg(kMaterialSemAlmoxarifado, MsgDlgType::Error, mbOK);
        // Abort leaves the method, which is why the optional can be dereferenced below without
        // another test.
        platform::db::Abort();
    }
    Campo("CODIGO_ALMOXARIFADO").SetValue(*almoxarifado);
}

// A new item's discount from the company's automatic cost discount, none for a product under PIS/COFINS
// substitution.
void TF_Nota_Entrada_Detalhe_Item_Novo::DescontoAutomaticoCusto()
{
    // The product is joined by material and by the material's own unit. The left join keeps a
    // material that has no such product, and NVL then reads its substitution flag as 0.
    platform::db::WithQuery("Data_Base", [&](platform::db::Query& q) {
        q.SQL().AddStrings(
            {"SELECT NVL(P.SUBSTITUICAO_PIS_COFINS, 0) SUBSTITUICAO_PIS_COFINS, C.DESCONTO_AUTOMATICO_CUSTO,",
             "       C.PERCENTUAL_DESCONTO_CUSTO",
             "  FROM TALVO_MAT.MATERIAL M",
             "  JOIN TALVO_MAT.PARAMETRO_MATERIAIS C ON C.CODIGO_EMPRESA = :CODIGO_EMPRESA",
             "  LEFT JOIN TALVO_VEN.PRODUTO P ON P.CODIGO_MATERIAL = M.CODIGO_MATERIAL",
             "        AND P.CODIGO_UNIDADE_MEDIDA = M.CODIGO_UNIDADE_MEDIDA",
             " WHERE M.CODIGO_MATERIAL = :CODIGO_MATERIAL"});
        q.ParamByName("CODIGO_EMPRESA").SetValue(Cabecalho_.MainTable->FieldByName("CODIGO_EMPRESA").AsVariant());
        q.ParamByName("CODIGO_MATERIAL").SetValue(Campo("CODIGO_MATERIAL").AsVariant());
        q.Open();
        // Without a parameter row for the company, or with the automatic discount off, the item's
        // present discount stays as it is.
        if (q.IsEmpty() || q.FieldByName("DESCONTO_AUTOMATICO_CUSTO").AsInteger() != 1)
            return;
        // With a company discount of 5, a product under substitution gets 0 and any other material
        // gets 5. The zero is written explicitly so that an earlier percentage doesn't remain.
        if (q.FieldByName("SUBSTITUICAO_PIS_COFINS").AsInteger() != 0)
            Campo("PERCENTUAL_DESCONTO").SetAsFloat(0);
        else
            Campo("PERCENTUAL_DESCONTO").SetValue(q.FieldByName("PERCENTUAL_DESCONTO_CUSTO").AsVariant());
    });
}

// True when both the group and the family of the material equal the fuel pair in the company's
// parameters; matching just one of them is not enough. The query selects the constant 1, so a
// non-null result means that a row exists.
bool TF_Nota_Entrada_Detalhe_Item_Novo::MaterialFamiliaCombustivel()
{
    return !U_TALVO::PrimeiroValor(
                {"SELECT 1 FROM TALVO_MAT.MATERIAL M, TALVO_FRO.PARAMETRO_EMPRESA P",
                 " WHERE M.CODIGO_MATERIAL = :CODIGO_MATERIAL AND M.CODIGO_GRUPO = P.CODIGO_GRUPO_COMBUSTIVEL",
                 "   AND M.CODIGO_FAMILIA = P.CODIGO_FAMILIA_COMBUSTIVEL AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA"},
                {{"CODIGO_MATERIAL", Campo("CODIGO_MATERIAL").AsVariant()},
                 {"CODIGO_EMPRESA", Cabecalho_.MainTable->FieldByName("CODIGO_EMPRESA").AsVariant()}})
                .IsNull();
}

// The item's warehouse against the warehouse the invoice's physical reception gave the same material.
bool TF_Nota_Entrada_Detalhe_Item_Novo::ValidaNotaAlmoxarifado()
{
    // The query is a member that stays open between calls, so it is closed and bound again to read
    // the present invoice. The method returns true or aborts; it has no false result.
    const auto& nota = *Cabecalho_.MainTable;
    Q_ValidaNotaAlmoxarifado.Close();
    Q_ValidaNotaAlmoxarifado.ParamByName("CODIGO_EMPRESA").SetValue(nota.FieldByName("CODIGO_EMPRESA").AsVariant());
    Q_ValidaNotaAlmoxarifado.ParamByName("NOTA_ENTRADA").SetValue(nota.FieldByName("NOTA_ENTRADA").AsVariant());
    Q_ValidaNotaAlmoxarifado.ParamByName("SERIE").SetValue(nota.FieldByName("SERIE").AsVariant());
    Q_ValidaNotaAlmoxarifado.ParamByName("ENTIDADE").SetValue(nota.FieldByName("CODIGO_FORNECEDOR").AsVariant());
    Q_ValidaNotaAlmoxarifado.Open();
    const auto& r = Q_ValidaNotaAlmoxarifado;
    // Only the query's current row is compared, and only if it holds the item's material. With
    // reception in warehouse 3, an item of that material in 3 passes, one in 5 is refused, and an
    // item of another material passes in either.
    if (Campo("CODIGO_MATERIAL").IsNull() || r.IsEmpty() ||
        Campo("CODIGO_ALMOXARIFADO").AsFloat() == r.FieldByName("ALMOXARIFADO_RECEPCAO").AsFloat() ||
        Campo("CODIGO_MATERIAL").AsFloat() != r.FieldByName("CODIGO_MATERIAL").AsFloat())
        return true;
    // The message's %s in order: the typed warehouse and its name, the reception's warehouse and its name, the
    // invoice's number, series and issue day.
    const std::string partes[] = {DBEdit11->Text(), Campo("NOME_ALMOXARIFADO").AsString(),
                                  r.FieldByName("ALMOXARIFADO_RECEPCAO").AsString(),
                                  r.FieldByName("NOME_ALMOXARIFADO").AsString(), r.FieldByName("NOTA_ENTRADA").AsString(),
                                  r.FieldByName("SERIE").AsString(), r.FieldByName("DATA_EMISSAO").DisplayText()};
    std::string mensagem;
    const std::string modelo = kAlmoxarifadoDivergente;
    std::size_t inicio = 0;
    // Each pass copies the text before the next %s and then one value. In "X %s, Y %s" the first
    // marker is at 2, so the search resumes at 4 and finds the second at 8. Searching the template
    // rather than the growing message keeps a %s inside a value from being taken as a marker. The
    // list must have as many values as the template has markers.
    for (const std::string& parte : partes) {
        const std::size_t marca = modelo.find("%s", inicio);
        mensagem += modelo.substr(inicio, marca - inicio) + parte;
        inicio = marca + 2;
    }
    mensagem += modelo.substr(inicio);
    MessageDlg(mensagem, MsgDlgType::Error, mbOK);
    platform::db::Abort();
}

// Only approved order items count. The material and the invoice come as arguments, so the answer
// doesn't depend on the item being edited.
bool TF_Nota_Entrada_Detalhe_Item_Novo::ExisteOrdemCompraMaterial(const Variant& Material, const Variant& Nota)
{
    return !U_TALVO::PrimeiroValor(
                {"SELECT 1 EXISTE FROM TALVO_MAT.V_ORDEM_COMPRA_ENTREGUE V, TALVO_MAT.ITEM_COMPRA IC",
                 " WHERE V.NUMERO_ORDEM_COMPRA = IC.NUMERO_ORDEM_COMPRA AND V.ANO_ORDEM_COMPRA = IC.ANO_ORDEM_COMPRA",
                 "   AND IC.APROVADO = 1 AND IC.CODIGO_MATERIAL = :CODIGO_MATERIAL",
                 "   AND SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"},
                {{"CODIGO_MATERIAL", Material}, {"SEQUENCIAL_NOTA_ENTRADA", Nota}})
                .IsNull();
}

// The size grid of the item's material in the invoice's delivered orders, copied to the item; the caller commits.
void TF_Nota_Entrada_Detalhe_Item_Novo::Verifica_Insercao_Automatica()
{
    // A single INSERT ... SELECT copies the matching rows, and an invoice without matching order
    // items simply inserts none. The item's SEQUENCIAL_ITEM_ENTRADA must be filled before the
    // call, since the new rows are tied to it.
    platform::db::Query grade(nullptr, "", "Data_Base");
    grade.SQL().AddStrings(
        {"INSERT INTO TALVO_MAT.ITEM_ENTRADA_GRADE (ID_ITEM_ENTRADA_GRADE, SEQUENCIAL_ITEM_ENTRADA, T1, T2, T3, T4, T5,",
         "  T6, T7, T8, T9, T10, DESTINO, TIPO)",
         "SELECT TALVO_MAT.SQ_ITEM_ENTRADA_GRADE.NEXTVAL, :SEQUENCIAL_ITEM_ENTRADA, G.T1, G.T2, G.T3, G.T4, G.T5, G.T6,",
         "       G.T7, G.T8, G.T9, G.T10, G.DESTINO, G.TIPO",
         "  FROM TALVO_MAT.ITEM_COMPRA_GRADE G, TALVO_MAT.ITEM_COMPRA IC, TALVO_MAT.ORDEM_COMPRA_ENTREGUE OCE",
         " WHERE G.ID_ITEM_COMPRA = IC.ID_ITEM_COMPRA",
         "   AND IC.NUMERO_ORDEM_COMPRA = OCE.NUMERO_ORDEM_COMPRA AND IC.ANO_ORDEM_COMPRA = OCE.ANO_ORDEM_COMPRA",
         "   AND IC.CODIGO_MATERIAL = :CODIGO_MATERIAL AND OCE.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA",
         " ORDER BY G.ID_ITEM_COMPRA_GRADE"});
    grade.ParamByName("SEQUENCIAL_ITEM_ENTRADA").SetValue(Campo("SEQUENCIAL_ITEM_ENTRADA").AsVariant());
    grade.ParamByName("CODIGO_MATERIAL").SetValue(Campo("CODIGO_MATERIAL").AsVariant());
    grade.ParamByName("SEQUENCIAL_NOTA_ENTRADA")
        .SetValue(Cabecalho_.MainTable->FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsVariant());
    grade.ExecSQL();
}

// A product never goes to direct application (false after the refusal); a material bought outside the invoice's
// orders takes its own flag.
bool TF_Nota_Entrada_Detalhe_Item_Novo::VerificaAplicacaoDireta()
{
    const auto material = U_TALVO::RetornaRegistro("TALVO_MAT.MATERIAL",
                                                   "NVL(APLICACAO_DIRETA,0) APLICACAO_DIRETA, TIPO_MATERIAL",
                                                   "CODIGO_MATERIAL", "", Campo("CODIGO_MATERIAL").AsVariant());
    // An empty or unknown material has nothing to check, so it passes.
    if (!material)
        return true;
    const std::string tipo = material->ParamByName("TIPO_MATERIAL").AsString();
    if (tipo == "P" && Campo("APLICACAO_DIRETA").AsString() == "1") {
        MessageDlg(kAplicacaoDiretaProduto, MsgDlgType::Error, mbOK);
        // The flag is put back to "0" only while the row can be edited; the refusal is returned in
        // both cases.
        if (EmEdicao())
            Campo("APLICACAO_DIRETA").SetAsString("0");
        return false;
    }
    // Type "M" alone goes on from here. When an approved order of this invoice covers the
    // material, the flag and the state of the box stay as they are.
    if (tipo != "M" || !EmEdicao() ||
        ExisteOrdemCompraMaterial(Campo("CODIGO_MATERIAL").AsVariant(),
                                  Cabecalho_.MainTable->FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsVariant()))
        return true;
    const bool doMaterial = material->ParamByName("APLICACAO_DIRETA").AsInteger() == 1;
    // The flag is only raised here. A material marked 1 sets "1" and locks the box; a material
    // marked 0 leaves the user's choice and unlocks the box.
    if (doMaterial)
        Campo("APLICACAO_DIRETA").SetAsString("1");
    cbTipoAplicacao->Enabled = !doMaterial;
    return true;
}

// The box's own writes of the flag click it again; those inner clicks, and clicks of the hidden window (loading
// rows), do nothing.
void TF_Nota_Entrada_Detalhe_Item_Novo::cbTipoAplicacaoClick(Component*)
{
    if (ClicandoAplicacao_ || !Visible)
        return;
    ClicandoAplicacao_ = true;
    // The destructor clears the guard on each return below and also when a query throws. Without
    // it, one failure would leave the box ignoring later clicks.
    struct Fim {
        bool& clicando;
        ~Fim() { clicando = false; }
    } fim{ClicandoAplicacao_};
    // After a refused tick the box clicks once more with the user's state; it takes the flag's state back.
    const bool marcado = Campo("APLICACAO_DIRETA").AsString() == cbTipoAplicacao->ValueChecked;
    if (cbTipoAplicacao->Checked() != marcado) {
        if (EmEdicao())
            cbTipoAplicacao->SetChecked(marcado);
        return;
    }
    // MIN without GROUP BY gives one row even when nothing matches, with a null value, so null
    // means that no cost distribution exists for this invoice, material and warehouse.
    const Variant distribuicao = U_TALVO::PrimeiroValor(
        {"SELECT MIN(ID_OBJETO_CUSTO_ITEM_ENTRADA) FROM TALVO_MAT.OBJETO_CUSTO_ITEM_ENTRADA",
         " WHERE SEQUENCIAL_NOTA_ENTRADA = :NOTA AND CODIGO_MATERIAL = :MATERIAL AND CODIGO_ALMOXARIFADO = :ALMOXARIFADO"},
        {{"NOTA", Cabecalho_.MainTable->FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsVariant()},
         {"MATERIAL", Campo("CODIGO_MATERIAL").AsVariant()},
         {"ALMOXARIFADO", Campo("CODIGO_ALMOXARIFADO").AsVariant()}});
    // A stored item that has a distribution must stay in direct application, so the flag goes back
    // to "1". A new item skips this refusal.
    if (!distribuicao.IsNull() && !Novo) {
        if (EmEdicao())
            Campo("APLICACAO_DIRETA").SetAsString("1");
        MessageDlg(kAplicacaoDiretaComDistribuicao, MsgDlgType::Error, mbOK);
        return;
    }
    if (!VerificaAplicacaoDireta())
        return;
    // These run only after VerificaAplicacaoDireta has accepted, because that call may itself
    // change the flag.
    AplicacaoDiretaDistribuicao();
    AjustaForm();
}

// The IVA layout takes the CFOP, situation, clause, box and rate of the material's IVA parameters and locks them.
void TF_Nota_Entrada_Detalhe_Item_Novo::ParametrosIvaMaterial()
{
    // The filter asks for all five parameters at once, so a material with four of them filled
    // counts as having none.
    const auto iva = U_TALVO::RetornaRegistro(
        "TALVO_MAT.MATERIAL", "IVA_CODIGO_CFOP, IVA_RUBRO, IVA_INCISO, IVA_CAIXA, IVA_ALIQUOTA", "CODIGO_MATERIAL",
        "IVA_CODIGO_CFOP IS NOT NULL AND IVA_RUBRO IS NOT NULL AND IVA_INCISO IS NOT NULL AND IVA_CAIXA IS NOT NULL"
        " AND IVA_ALIQUOTA IS NOT NULL",
        Campo("CODIGO_MATERIAL").AsVariant());
    // This return comes before any write, so the item's tax fields and the controls keep their
    // state.
    if (!iva) {
        MessageDlg("ATENÇÃO! \rO Produto informado " + Campo("CODIGO_MATERIAL").AsString() + " - " +
                       Campo("NOME_MATERIAL").AsString() + "\r" +
                       " não possui Parametros IVA cadastrado para o mesmo! Por favor, verifique!",
                   MsgDlgType::Error, mbOK);
        if (DBEdit1->CanFocus())
            DBEdit1->SetFocus();
        return;
    }
    Campo("CODIGO_NATUREZA_OPERACAO").SetValue(iva->ParamByName("IVA_CODIGO_CFOP").Value());
    Campo("CODIGO_SITUACAO_TRIBUTARIA").SetValue(iva->ParamByName("IVA_RUBRO").Value());
    Campo("IVA_INCISO").SetValue(iva->ParamByName("IVA_INCISO").Value());
    Campo("IVA_CAIXA").SetValue(iva->ParamByName("IVA_CAIXA").Value());
    Campo("ICMS").SetValue(iva->ParamByName("IVA_ALIQUOTA").Value());
    // Setting a field by code doesn't make its control lose focus, so the two exit handlers are
    // called by hand. They come after the five fields are set, so they see the new values.
    DBEdit18Exit(DBEdit18);
    DBEditRubroExit(DBEditRubro);

    // Controls are looked up by name at run time. A control renamed on the form must be renamed
    // here too, since the compiler cannot notice the mismatch.
    for (const char* nome : {"DBEdit18", "b_cfop", "DBEditRubro", "B_Rubro", "DBEditInciso", "DBEditCasilla",
                             "DBEditBaseIVA", "DBEditAliquotaIVA", "DBEditImpostoIVA"})
        static_cast<Control*>(FindComponent(nome))->Enabled = false;
}

namespace {

// The outgoing storage remittances of the invoice's supplier (as a customer) that carry the item's material.
constexpr const char* kNotasRemessa =
    "  FROM TALVO_MAT.NOTA_SAIDA NS, TALVO_VEN.CATEGORIA_PEDIDO CP, TALVO_FIN.CLIENTE C, TALVO_MAT.FORNECEDOR F"
    " WHERE NS.SITUACAO = 'I' AND CP.SEQUENCIAL_CATEGORIA_PEDIDO = NS.SEQUENCIAL_CATEGORIA_PEDIDO"
    "   AND CP.REMESSA_ARMAZENAGEM = 1 AND C.CODIGO_CLIENTE = NS.CODIGO_CLIENTE AND C.ID_ENTIDADE = F.ID_ENTIDADE"
    "   AND F.CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR"
    "   AND EXISTS (SELECT 1 FROM TALVO_VEN.ITEM_SAIDA_PRODUTO ISP, TALVO_VEN.PRODUTO P"
    "                WHERE ISP.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA"
    "                  AND P.CODIGO_PRODUTO = ISP.CODIGO_PRODUTO AND P.CODIGO_MATERIAL = :CODIGO_MATERIAL)";

}

// The panel starts hidden and is shown by AjustaPainelNotaRemessa when the category asks for it.
// It covers 620 to 750, overlapping the supplier's code panel at 640, which therefore has to move
// whenever this one is visible.
void TF_Nota_Entrada_Detalhe_Item_Novo::CriaNotaRemessa()
{
    pnlNotaSaida = new Panel(this, "pnlNotaSaida", pnlCodigo);
    Posiciona(pnlNotaSaida, 620, 0, 130, 44);
    edtNotaRemessa = Edita(pnlNotaSaida, "edtNotaRemessa", "NOTA_REMESSA", "Nota Remessa", 0, 4, 100);
    btnNotaRemessa = Pesquisa(pnlNotaSaida, "btnNotaRemessa", 102, 4);
    edtNotaRemessa->OnExit = [this](Component* s) { edtNotaRemessaExit(s); };
    edtNotaRemessa->OnKeyDown = [this](Component* s, int& Key, ShiftState Shift) { edtNotaRemessaKeyDown(s, Key, Shift); };
    btnNotaRemessa->OnClick = [this](Component* s) { btnNotaRemessaClick(s); };
    pnlNotaSaida->Visible = false;
}

// Depends on Q_Categoria being open on the invoice's category; with no row the answer is false and
// the note's panel stays hidden.
bool TF_Nota_Entrada_Detalhe_Item_Novo::RealizaApontamentoRetornoNotaRemessa() const
{
    return !Q_Categoria.IsEmpty() && Q_Categoria.FieldByName("REALIZAR_APONTAMENTO_RET_REM").AsInteger() == 1;
}

// The note's panel follows the product's, the supplier's code the last of the two, direct application below.
void TF_Nota_Entrada_Detalhe_Item_Novo::AjustaPainelNotaRemessa()
{
    pnlNotaSaida->Visible = RealizaApontamentoRetornoNotaRemessa();
    // With the note's panel at 620 and 130 wide, the supplier's code goes to 620 + 130 + 6 = 756;
    // without it, back to 640.
    pnlFabricante->Left = pnlNotaSaida->Visible ? pnlNotaSaida->Left + pnlNotaSaida->Width + 6 : 640;
    cbTipoAplicacao->Left = pnlFabricante->Left;
}

// Binds the two placeholders of kNotasRemessa. The search and the exit check share both the text
// and these values, so a note offered by the search is also accepted on exit. A new placeholder
// there needs its value here.
std::vector<std::pair<std::string, Variant>> TF_Nota_Entrada_Detalhe_Item_Novo::ParametrosNotaRemessa() const
{
    return {{"CODIGO_FORNECEDOR", Cabecalho_.MainTable->FieldByName("CODIGO_FORNECEDOR").AsVariant()},
            {"CODIGO_MATERIAL", Campo("CODIGO_MATERIAL").AsVariant()}};
}

void TF_Nota_Entrada_Detalhe_Item_Novo::btnNotaRemessaClick(Component*)
{
    if (!EmEdicao() || !btnNotaRemessa->Enabled)
        return;
    if (edtNotaRemessa->CanFocus())
        edtNotaRemessa->SetFocus();
    // The list is sorted by its second column, the departure date. DISTINCT merges notes that
    // share number and date.
    const Variant nota = F_PesquisaGlobal2->Open(
        std::string("SELECT DISTINCT NS.NOTA_SAIDA \"Nota Saída\", NS.DATA_SAIDA \"Data Saída\"") + kNotasRemessa +
            " ORDER BY 2",
        ParametrosNotaRemessa(), 1, 1, 1, pgWordSearch);
    if (nota.IsNull())
        return;
    Campo("NOTA_REMESSA").SetValue(nota);
    // The search returns only the note's number; the exit handler then finds its
    // SEQUENCIAL_NOTA_SAIDA, as it does for a typed number.
    edtNotaRemessaExit(edtNotaRemessa);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::edtNotaRemessaExit(Component*)
{
    if (!EmEdicao())
        return;
    // Emptying the box also removes the link to the outgoing note, so no sequence remains without
    // its number.
    if (Trim(edtNotaRemessa->Text()).empty()) {
        Campo("SEQUENCIAL_NOTA_SAIDA").Clear();
        return;
    }
    auto binds = ParametrosNotaRemessa();
    binds.emplace_back("NOTA_SAIDA", Campo("NOTA_REMESSA").AsVariant());
    // One number may belong to several remittances; MIN picks the lowest sequence, so 1203 and
    // 1377 give 1203. With no match MIN gives null, which leads to the message.
    const Variant sequencial = U_TALVO::PrimeiroValor(
        {"SELECT MIN(NS.SEQUENCIAL_NOTA_SAIDA)", kNotasRemessa, "   AND NS.NOTA_SAIDA = :NOTA_SAIDA"}, binds);
    if (sequencial.IsNull()) {
        MessageDlg(kNotaRemessaNaoLocalizada, MsgDlgType::Information, mbOK);
        // The old link is cleared before Abort, so a number that was not found cannot keep the
        // sequence of the note before it.
        Campo("SEQUENCIAL_NOTA_SAIDA").Clear();
        if (edtNotaRemessa->CanFocus())
            edtNotaRemessa->SetFocus();
        platform::db::Abort();
    }
    Campo("SEQUENCIAL_NOTA_SAIDA").SetValue(sequencial);
}

// The invoice's stored occurrence reports.
bool TF_Nota_Entrada_Detalhe_Item_Novo::NotaComBoletim() const
{
    // A null OPERACAO is read as 'I' and counts as a report; only rows marked 'R' are left out.
    return !U_TALVO::PrimeiroValor(
                {"SELECT 1 FROM TALVO_VEN.BOLETIM_OCORRENCIA_DEV B",
                 " WHERE B.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA AND NVL(B.OPERACAO, 'I') <> 'R'"},
                {{"SEQUENCIAL_NOTA_ENTRADA", Cabecalho_.MainTable->FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsVariant()}})
                .IsNull();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::verificaBoletimNotaEntrada()
{
    // Companies or users without this setting at 1 keep the controls exactly as they were; nothing
    // is enabled or disabled here.
    if (Cabecalho_.FsolicitarBoletimOcorrencia != 1)
        return;
    const bool vinculado = NotaComBoletim();
    if (vinculado)
        MessageDlg(kValorProdutosComBoletim, MsgDlgType::Warning, mbOK);
    // The quantity and price locked for an invoice moving no stock stay locked.
    for (DBEdit* e : {DBEdit13, DBEdit3})
        e->Enabled = !vinculado && !quantidadesTravadas_;
    // DBEdit14 depends on the report alone. With no report but quantidadesTravadas_ set, DBEdit13
    // and DBEdit3 stay locked while DBEdit14 is open.
    DBEdit14->Enabled = !vinculado;
}
