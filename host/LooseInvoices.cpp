/*
 * Prints a batch of loose or return invoices by calling an export function of a loaded library,
 * and holds the window where the batch is picked. The window lists rows from the database, turns
 * the ticks into ids and the typed fields into a print context, and passes both to
 * PrintLooseInvoices. The ids reach the export through the table TALVO.CLAUSULA_IN, under the key
 * of its entry in the export table, so they must be written before the call. That table also
 * limits what can be called, because a library symbol carries no signature to check.
 */
#include "host/LooseInvoices.h"

#include "platform/db/Query.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Form.h"
#include "platform/ui/StdCtrls.h"

#include <stdexcept>

namespace talvo::host {

namespace {

using platform::print::TRDprint;

// The fixed CHAVE = 3 has to match the key of the table entry that sets service_datasets, since
// PrintLooseInvoices writes the ids under that entry's key. Change one and the query finds none of
// the ids just written.
const char* const kServiceNotes =
    "SELECT N.SEQUENCIAL_NOTA_SAIDA sequencial_nota_saida, N.NOTA_SAIDA, C.TIPO_PESSOA tipo_pessoa,"
    "       C.CGC CNPJ_CLIENTE, TALVO_VEN.DESCRICAO_NATUREZA(N.SEQUENCIAL_NOTA_SAIDA) DESCRICAO_NATUREZA_OPERACAO,"
    "       TALVO_VEN.CODIGO_NATUREZA(N.SEQUENCIAL_NOTA_SAIDA) CODIGO_NATUREZA_OPERACAO, N.DATA_EMISSAO,"
    "       C.RAZAO_SOCIAL NOME_CLIENTE, C.ENDERECO || ' ' || C.NUMERO ENDERECO_CLIENTE, C.CIDADE CIDADE_CLIENTE,"
    "       C.UF UF_CLIENTE, C.INSCRICAO_ESTADUAL INSCRICAO_ESTADUAL_CLIENTE, N.OBSERVACOES_CORPO, N.VALOR_TOTAL"
    "  FROM TALVO_MAT.NOTA_SAIDA N JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = N.CODIGO_CLIENTE"
    " WHERE N.SEQUENCIAL_NOTA_SAIDA IN (SELECT NUMERO FROM TALVO.CLAUSULA_IN WHERE CHAVE = 3)"
    "   AND N.ORIGEM = 'M'"
    " ORDER BY N.NOTA_SAIDA";
// The product code as six digits; a weighed item's quantity is its weight.
const char* const kServiceItems =
    "SELECT LPAD(I.CODIGO_PRODUTO, 6, '0') CODIGO_PRODUTO,"
    "       DECODE(I.CODIGO_UNIDADE_MEDIDA, 'KG', I.PESO, I.QUANTIDADE) QUANTIDADE, I.DESCRICAO,"
    "       I.VALOR_UNITARIO, I.VALOR_TOTAL"
    "  FROM TALVO_MAT.ITEM_NOTA_SERVICO I"
    " WHERE I.SEQUENCIAL_NOTA_SAIDA = :sequencial_nota_saida"
    " ORDER BY I.SEQUENCIAL_ITEM_NOTA_SERVICO";
// The parameter has the same name as the first column of kServiceNotes, as in kServiceItems.
// AddDataset sets only the SQL text, so the value is still to be given when the query is opened.
const char* const kServiceTaxes =
    "SELECT BASE_CALCULO, ALIQUOTA, IMPOSTO_DEBITADO FROM TALVO_FIS.TRIBUTACAO_SAIDA"
    " WHERE SEQUENCIAL_NOTA_SAIDA = :sequencial_nota_saida"
    "   AND CODIGO_TIPO_IMPOSTO = 11 AND CODIGO_TIPO_TRIBUTACAO = 1";

void Place(platform::ui::Control& control, int left, int top, int width, int height)
{
    control.Left = left;
    control.Top = top;
    control.Width = width;
    control.Height = height;
}

// The query belongs to the owner, so the pointer is not kept here. It is not opened either: the
// export gets it by way of the owner, under the given name.
void AddDataset(platform::component::Component& owner, const char* name, const char* sql)
{
    auto* query = new platform::db::Query(&owner, name, "Data_Base");
    query->SQL().SetText(sql);
}

// The print set-up and preview of the browser's dialogs.
class BrowserPrintUi : public platform::print::PrintUi {
public:
    // The preview flag travels through the dialog as text, "1" or "0". Any answer but OK returns
    // false and leaves the set-up as it was.
    bool SetupPrinter(platform::print::PrinterSetup& setup) override
    {
        platform::ui::DialogRequest dialog;
        dialog.Kind = platform::ui::DialogKind::PrinterSetup;
        dialog.Buttons = platform::ui::mbOKCancel;
        dialog.Value = setup.preview ? "1" : "0";
        const platform::ui::DialogAnswer answer = platform::ui::AskUser(dialog);
        if (answer.Result != platform::ui::mrOk)
            return false;
        // An empty answer keeps the flag the set-up came with; any other text than "1" turns the
        // preview off.
        if (!answer.Value.empty())
            setup.preview = answer.Value == "1";
        return true;
    }
    // True needs both the Print choice in the preview and the button value Ativo. The preview is
    // shown first in either case, so with another button value the user can look at the pages but
    // the result is false.
    bool ShowPreview(const std::vector<platform::print::TextPage>& pages, platform::print::PrintButton button) override
    {
        platform::ui::PreviewDocument document;
        document.Title = "Visualização";
        for (const auto& page : pages) document.Pages.push_back(platform::ui::PreviewPage{page.Text(), {}});
        return platform::ui::ShowPreview(document) == platform::ui::PreviewOutcome::Print &&
               button == platform::print::Ativo;
    }
};

// Lista joins the two columns into one label, which is why the second starts with a dash: id 101
// with note 55 of company 1 reads "101 - nota 55 - empresa 1 - ...". The left join keeps notes
// whose customer row is missing.
const char* const kLooseNotes =
    "SELECT N.SEQUENCIAL_NOTA_SAIDA, ' - nota ' || N.NOTA_SAIDA || ' - empresa ' || N.CODIGO_EMPRESA || ' - ' ||"
    "       C.RAZAO_SOCIAL || ' [' || N.SITUACAO || ']'"
    "  FROM TALVO_MAT.NOTA_SAIDA N LEFT JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = N.CODIGO_CLIENTE"
    " WHERE N.ORIGEM = 'M' ORDER BY N.SEQUENCIAL_NOTA_SAIDA";
// Same two-column shape as kLooseNotes, so that Lista can read either. NVL2 adds the entry note's
// number after the state only when there is one: state A shows as "[A 77]" with number 77 and as
// "[A]" without.
const char* const kReturns =
    "SELECT D.ID_DEVOLUCAO_CLIENTE, ' - entrada ' || E.NOTA_ENTRADA || ' - empresa ' || E.CODIGO_EMPRESA || ' - ' ||"
    "       C.RAZAO_SOCIAL || ' [' || D.SITUACAO || NVL2(D.NUMERO_NOTA_ENTRADA, ' ' || D.NUMERO_NOTA_ENTRADA, '') || ']'"
    "  FROM TALVO_VEN.DEVOLUCAO_CLIENTE D"
    "  JOIN TALVO_MAT.NOTA_ENTRADA E ON E.SEQUENCIAL_NOTA_ENTRADA = D.SEQUENCIAL_NOTA_ENTRADA"
    "  LEFT JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = E.CODIGO_CLIENTE"
    " ORDER BY D.ID_DEVOLUCAO_CLIENTE";

// Ticks the loose invoices, or the returns, of the database, chooses the export and prints to
// the preview.
class TF_NotasAvulsas : public platform::ui::Form {
public:
    TF_NotasAvulsas(platform::db::Session& session, const LoadedLibrary& library)
        : Form(nullptr, "F_NotasAvulsas"), session_(session), library_(library)
    {
        Caption = "Notas Avulsas";
        Width = 520;
        Height = 470;
        Position = platform::ui::FormPosition::ScreenCenter;
        modo_ = new platform::ui::RadioGroup(this, "RG_Modo", this);
        modo_->Caption = "Imprimir";
        modo_->Columns = 2;
        modo_->Items = {"Notas avulsas", "Devoluções"};
        Place(*modo_, 8, 4, 496, 40);
        notas_ = new platform::ui::CheckListBox(this, "CL_Notas", this);
        Place(*notas_, 8, 50, 496, 220);
        exportacao_ = new platform::ui::ComboBox(this, "CB_Exportacao", this);
        Place(*exportacao_, 8, 278, 496, 21);
        exportacao_->Style = platform::ui::ComboStyle::DropDownList;
        const std::pair<const char*, const char*> campos[] = {{"E_PropriedadeRural", "Propriedade rural"},
                                                              {"E_PrimeiroNumero", "Primeiro número"},
                                                              {"E_DevolucaoAtual", "Devolução atual"}};
        // Pointers to the members, so that the loop can fill them. The order must follow campos,
        // or a field would be read under another one's label.
        platform::ui::Edit** edits[] = {&propriedade_, &primeiro_, &atual_};
        for (std::size_t i = 0; i < std::size(campos); ++i) {
            // Each field is 160 wide with a gap of 8, which gives lefts of 8, 176 and 344; the
            // last one ends at 504, level with the list above.
            const int left = 8 + 168 * static_cast<int>(i);
            auto* label = new platform::ui::Label(this, std::string("L") + campos[i].first, this);
            label->Caption = campos[i].second;
            Place(*label, left, 308, 160, 16);
            *edits[i] = new platform::ui::Edit(this, campos[i].first, this);
            Place(**edits[i], left, 326, 160, 21);
        }
        auto* imprimir = new platform::ui::Button(this, "B_Imprimir", this);
        imprimir->Caption = "Imprimir";
        Place(*imprimir, 8, 362, 120, 25);
        imprimir->OnClick = [this](platform::component::Component*) { Imprime(); };
        auto* fechar = new platform::ui::Button(this, "B_Fechar", this);
        fechar->Caption = "Fechar";
        Place(*fechar, 384, 362, 120, 25);
        fechar->OnClick = [this](platform::component::Component*) { Close(); };
        dialogo_ = new platform::ui::PrintDialog(this, "PrintDialog1");
        // Attached only now because Carrega uses the list, the combo and the edits, which must all
        // exist by then.
        modo_->OnClick = [this](platform::component::Component*) { Carrega(); };
        modo_->SetItemIndex(0);
    }

private:
    // Index 1 is the second entry of modo_'s Items; the list, the exports offered and the context
    // fields all follow from this test, so reordering the items would swap the modes.
    bool Devolucoes() const { return modo_->ItemIndex() == 1; }

    // The notes or returns with their states, the ticks kept.
    void Lista()
    {
        // ids_ and the list's items run in parallel: position n of one is position n of the other.
        // They are cleared and filled together, and Imprime relies on this to turn a tick into an
        // id.
        ids_.clear();
        notas_->Items.clear();
        for (const auto& row : session_.Execute(Devolucoes() ? kReturns : kLooseNotes).rows) {
            ids_.push_back(row[0].AsInt64());
            notas_->Items.push_back(row[0].AsString() + row[1].AsString());
        }
    }

    // The list and the exports of the mode; nothing ticked.
    void Carrega()
    {
        Lista();
        // Lista leaves the ticks alone, and after a change of mode they would fall on unrelated
        // rows.
        for (std::size_t i = 0; i < ids_.size(); ++i) notas_->SetChecked(static_cast<int>(i), false);
        exportacao_->Items.clear();
        for (const auto& e : LooseInvoiceExports())
            if (IsReturnExport(e.name) == Devolucoes())
                exportacao_->Items.push_back(e.name);
        // The export table has entries for both modes, so there is a first item to select.
        exportacao_->SetItemIndex(0);
        // The enabled fields are the ones Imprime reads in this mode; the rural property serves
        // both.
        atual_->Enabled = Devolucoes();
        primeiro_->Enabled = !Devolucoes();
    }

    // Collects the ticked ids and the context, then prints. A field that is not a number, or an
    // export name that is refused, throws before PrintLooseInvoices has touched the key list.
    void Imprime()
    {
        std::vector<long long> marcadas;
        for (std::size_t i = 0; i < ids_.size(); ++i)
            if (notas_->Checked(static_cast<int>(i)))
                marcadas.push_back(ids_[i]);
        platform::print::PrintContext contexto;
        // A cancelled dialog does not stop the run here; the answer is handed to the export in the
        // context.
        contexto.print_dialog_confirmed = dialogo_->Execute();
        // An empty field leaves the context's own default in place.
        if (!propriedade_->Text().empty())
            contexto.rural_property_id = platform::text::StrToFloat(propriedade_->Text());
        // The mode is tested as well as the text, because a disabled field can still hold what was
        // typed in the other mode.
        if (!Devolucoes() && !primeiro_->Text().empty())
            contexto.first_form_number = platform::text::StrToFloat(primeiro_->Text());
        // The return open on a return screen: the one typed, else the first ticked.
        if (Devolucoes())
            contexto.current_return_id = !atual_->Text().empty() ? platform::text::StrToFloat(atual_->Text())
                                         : marcadas.empty()      ? 0
                                                                 : static_cast<double>(marcadas.front());
        const LooseInvoiceExport& what = FindLooseInvoiceExport(library_, exportacao_->Text());
        // Declared before the printer built on it, so it is destroyed after it.
        BrowserPrintUi ui;
        TRDprint printer(ui);
        printer.OpcoesPreview.Preview = true;
        PrintLooseInvoices(session_, library_, what, marcadas, contexto, printer);
        // The labels carry the state of each note or return, so they are read again in case the
        // export changed it.
        Lista();
    }

    // Both references are borrowed and must outlive the window.
    platform::db::Session& session_;
    const LoadedLibrary& library_;
    std::vector<long long> ids_;
    // The controls are created with the form as their owner; these pointers only reach them and
    // are not to be deleted.
    platform::ui::RadioGroup* modo_ = nullptr;
    platform::ui::CheckListBox* notas_ = nullptr;
    platform::ui::ComboBox* exportacao_ = nullptr;
    platform::ui::Edit* propriedade_ = nullptr;
    platform::ui::Edit* primeiro_ = nullptr;
    platform::ui::Edit* atual_ = nullptr;
    platform::ui::PrintDialog* dialogo_ = nullptr;
};

}

// Each name is the library symbol, letter case included, and its order here is the order in the
// combo. Only the service form uses key 3 and the datasets; the others use key 0. The list is
// static, so references to its entries stay valid after the call.
const std::vector<LooseInvoiceExport>& LooseInvoiceExports()
{
    static const std::vector<LooseInvoiceExport> exports = {
        {"ex_impressao_nota_avulsa_lorvanti", 0, false},
        {"ex_impressao_nota_avulsa_lorvantinorte", 0, false},
        {"ex_impressao_nota_avulsa_talbrisa", 0, false},
        {"ex_impressao_nota_avulsa_mircosta", 0, false},
        {"ex_impressao_nota_avulsa_mircosta_pirenda", 0, false},
        {"ex_impressao_nota_avulsa_mircosta_calvani", 0, false},
        {"ex_impressao_nota_avulsa_mircosta_continuo", 0, false},
        {"ex_impressao_nota_avulsa_mircosta_solvara", 0, false},
        {"ex_impressao_nota_avulsa_mircosta_oestrana", 0, false},
        {"ex_ImpressaoNotaAvulsaOstreloQuerendal", 0, false},
        {"ex_ImpressaoNotaAvulsaVelmonte", 0, false},
        {"ex_impressao_nota_saida_avulsa_servico_Ostrelo", 3, true},
        {"ex_impressao_nota_avulsa_zelmora", 0, false},
        {"ex_impressao_nota_avulsa_tolvimar", 0, false},
        {"ex_ImpressaoNotaAvulsaFenwa", 0, false},
        {"ex_impressao_nota_avulsa_pintavo", 0, false},
        {"ex_impressao_nota_avulsa_brovenza", 0, false},
        {"ex_ImpressaoNotaAvulsaBrovenzaNovo", 0, false},
        {"ex_impressao_nota_avulsa_pralinde", 0, false},
        {"ex_impressao_nota_devolucao_mircosta_pirenda", 0, false},
        {"ex_impressao_nota_devolucao_mircosta_calvanj", 0, false},
        {"ex_impressao_nota_devolucao_mircosta", 0, false},
        {"ex_impressao_nota_devolucao_mircosta_continuo", 0, false},
        {"ex_impressao_nota_devolucao_mircosta_solvara", 0, false},
        {"ex_impressao_nota_devolucao_mircosta_oestrana", 0, false},
        {"ex_impressao_nota_devolucao_pralinde", 0, false},
        {"ex_impressao_nota_devolucao_dravel", 0, false},
        {"ex_impressao_nota_devolucao_dravelkt", 0, false},
        {"ex_impressao_nota_devolucao_lorvantinorte", 0, false},
        {"ex_impressao_nota_devolucao_quessa", 0, false},
        {"ex_impressao_nota_devolucao_brovenza", 0, false},
        {"ex_ImpressaoNotaDevolucaoBrovenzaNovo", 0, false},
        {"ex_impressao_nota_devolucao_zamborile", 0, false},
        {"ex_impressao_nota_devolucao_brisamar", 0, false},
        {"ex_impressao_nota_devolucao_ostrabel", 0, false},
        {"ex_impressao_nota_devolucao_pexadil", 0, false},
        {"ex_ImpressaoNotaDevolucaoVelmonte", 0, false},
        {"ex_impressao_nota_devolucao_tolvimar", 0, false},
        {"ex_ImpressaoNotaDevolucaoFenwa", 0, false},
        {"ex_impressao_nota_avulsa_dravel", 0, false},
        {"ex_impressao_nota_avulsa_dravelkt", 0, false},
        {"ex_impressao_nota_avulsa_brisamar", 0, false},
        {"ex_impressao_nota_avulsa_ostrabel", 0, false},
        {"ex_impressao_nota_avulsa_pexadil", 0, false},
        {"ex_impressao_nota_avulsa_zamboril", 0, false},
        {"ex_impressao_nota_avulsa_ulmira", 0, false},
        {"ex_impressao_nota_avulsa_quessa", 0, false},
        {"ex_impressao_nota_avulsa_grafolux", 0, false},
    };
    return exports;
}

// Matches the two spellings in the table, with case: "ex_impressao_nota_devolucao_quessa" by the
// first test and "ex_ImpressaoNotaDevolucaoFenwa" by the second. A return export named otherwise
// would be offered among the loose notes.
bool IsReturnExport(const std::string& name)
{
    return name.find("nota_devolucao_") != std::string::npos || name.find("NotaDevolucao") != std::string::npos;
}

// Symbol reports a missing name by throwing, which is turned into false here; the address itself
// is not used.
bool LibraryExports(const LoadedLibrary& library, const std::string& name)
{
    try {
        library.Symbol(name.c_str());
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

// Only the table decides, by exact name. The library is asked just to word the refusal: the export
// exists but is not in the table, or does not exist at all. For a name in the table, a missing
// symbol shows up later, when PrintLooseInvoices looks it up.
const LooseInvoiceExport& FindLooseInvoiceExport(const LoadedLibrary& library, const std::string& name)
{
    for (const auto& e : LooseInvoiceExports())
        if (name == e.name)
            return e;
    if (LibraryExports(library, name))
        throw std::invalid_argument("A exportação " + name + " não recebe um dono e um componente de impressão");
    throw std::invalid_argument("A biblioteca não tem a exportação de nota avulsa " + name);
}

// Spaces around a number are allowed, so "101, 102" gives 101 and 102, while "-5" or "12a" refuses
// the whole text. Order and duplicates are kept.
std::vector<long long> ParseNoteIds(const std::string& text)
{
    std::vector<long long> ids;
    if (text.empty())
        return ids;
    for (const std::string& part : platform::text::Split(text, ",")) {
        const std::string id = platform::text::Trim(part);
        // Fifteen digits always fit a long long, so stoll cannot overflow, and they also stay
        // exact in a double.
        if (id.empty() || id.size() > 15 || id.find_first_not_of("0123456789") != std::string::npos)
            throw std::invalid_argument("Os identificadores das notas devem ser números separados por vírgulas: " +
                                        text);
        ids.push_back(std::stoll(id));
    }
    return ids;
}

void PrintLooseInvoices(platform::db::Session& session, const LoadedLibrary& library, const LooseInvoiceExport& what,
                        const std::vector<long long>& ids, const platform::print::PrintContext& context,
                        TRDprint& printer)
{
    // Clears the key even when ids is empty; otherwise ids left from an earlier batch under the
    // same key would be read with this one.
    session.Execute("DELETE FROM TALVO.CLAUSULA_IN WHERE CHAVE = :CHAVE", {{"CHAVE", what.key}});
    for (long long id : ids)
        session.Execute("INSERT INTO TALVO.CLAUSULA_IN (CHAVE, NUMERO) VALUES (:CHAVE, :NUMERO)",
                        {{"CHAVE", what.key}, {"NUMERO", id}});
    // The owner is local, so it and its datasets are gone on return. The export must not keep
    // either pointer it is given.
    platform::print::PrintContextOwner owner(nullptr, "F_NotaAvulsa");
    owner.Contexto = context;
    // The datasets have to be in place before the call, under the names given here.
    if (what.service_datasets) {
        AddDataset(owner, "Q_NotaServico", kServiceNotes);
        AddDataset(owner, "Q_ItemNotaServico", kServiceItems);
        AddDataset(owner, "Q_TributacaoServico", kServiceTaxes);
    }
    using Export = void (*)(platform::component::Component*, TRDprint*);
    // The cast is unchecked: an entry in the table promises a function that takes an owner and a
    // printer and returns nothing. A missing symbol throws here, with the key list already
    // written.
    reinterpret_cast<Export>(library.Symbol(what.name))(&owner, &printer);
}

// ShowModal returns only once the window is closed, so the session and library it refers to are
// needed no longer than this call.
void ShowLooseInvoicesWindow(platform::db::Session& session, const LoadedLibrary& library)
{
    platform::ui::Owned<TF_NotasAvulsas> window(platform::ui::Create<TF_NotasAvulsas>(session, library));
    window->ShowModal();
}

}
