/*
 * Opens a small window that runs the console's point-of-sale operations on one coupon. A click
 * goes through Executa, which reads the coupon's company and terminal, sets up the embedded
 * TF_eDoc with them and only then calls the chosen method. The methods take the document kind from
 * the combo box and the coupon's data from TALVO_PDV.CUPOM at the moment of use, and hand mmFita
 * to the console for its output. After each operation, failed or not, the coupon's situation is
 * read again and shown.
 */
#include "edoc/U_eDoc.h"

#include "core/U_TALVO.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/Dialogs.h"

using namespace platform::ui;
using platform::text::Variant;

namespace {

// The point of sale as the console's caller sees it: one coupon, its tape, a button per operation.
class TF_PontoVendaEDoc : public Form {
public:
    explicit TF_PontoVendaEDoc(Component* AOwner) : Form(AOwner, "F_PontoVendaEDoc")
    {
        Caption = "Ponto de Venda (e-Doc)";
        Width = 700;
        Height = 460;
        Position = FormPosition::ScreenCenter;
        const auto rotulo = [this](const char* nome, const char* texto, int left, int top) {
            auto* l = new Label(this, nome, this);
            l->Caption = texto;
            l->Left = left;
            l->Top = top;
            return l;
        };
        rotulo("lblCupom", "Cupom", 8, 12);
        edCupom = new Edit(this, "edCupom", this);
        edCupom->Left = 60;
        edCupom->Top = 8;
        edCupom->Width = 90;
        edCupom->SetText("7801");
        rotulo("lblTipo", "Documento", 164, 12);
        cbTipo = new ComboBox(this, "cbTipo", this);
        cbTipo->Left = 236;
        cbTipo->Top = 8;
        cbTipo->Width = 110;
        cbTipo->Style = ComboStyle::DropDownList;
        // Tipo depends on this order: index 1 is NF-e and index 2 is CF-e SAT. Inserting or moving
        // an entry means changing Tipo as well.
        cbTipo->Items = {"NFC-e", "NF-e", "CF-e SAT"};
        cbTipo->SetItemIndex(0);
        lblSituacao = rotulo("lblSituacao", "", 360, 12);
        // Each button is a name, a caption and a member function, so a new operation needs one
        // more row here and a method without parameters.
        const std::pair<const char*, std::pair<const char*, void (TF_PontoVendaEDoc::*)()>> botoes[] = {
            {"btnEnviar", {"Enviar", &TF_PontoVendaEDoc::Enviar}},
            {"btnResolver", {"Resolver", &TF_PontoVendaEDoc::Resolver}},
            {"btnConsultar", {"Consultar", &TF_PontoVendaEDoc::Consultar}},
            {"btnReenviar", {"Reenviar", &TF_PontoVendaEDoc::Reenviar}},
            {"btnCancelar", {"Cancelar", &TF_PontoVendaEDoc::Cancelar}},
            {"btnInutilizar", {"Inutilizar", &TF_PontoVendaEDoc::Inutilizar}},
            {"btnEmail", {"E-mail", &TF_PontoVendaEDoc::Email}},
            {"btnImprimir", {"Imprimir", &TF_PontoVendaEDoc::Imprimir}},
            {"btnPreview", {"Preview", &TF_PontoVendaEDoc::Preview}},
            {"btnXML", {"XML", &TF_PontoVendaEDoc::XML}},
        };
        // Buttons are 64 wide and 67 apart. The tenth starts at 8 + 9 * 67 = 611 and ends at 675,
        // inside the form's 700; an eleventh would end at 742.
        int left = 8;
        for (const auto& [nome, acao] : botoes) {
            auto* b = new Button(this, nome, this);
            b->Caption = acao.first;
            b->Left = left;
            b->Top = 40;
            b->Width = 64;
            b->Height = 25;
            // The member pointer is captured by value because botoes is local to the constructor
            // and is gone when a click arrives.
            b->OnClick = [this, metodo = acao.second](Component*) { Executa(metodo); };
            left += 67;
        }
        mmFita = new RichEdit(this, "mmFita", this);
        mmFita->Left = 8;
        mmFita->Top = 74;
        mmFita->Width = 596;
        mmFita->Height = 340;
        mmFita->ReadOnly = true;
        console_ = Create<TF_eDoc>(this);
    }

private:
    Edit* edCupom;
    ComboBox* cbTipo;
    Label* lblSituacao;
    RichEdit* mmFita;
    TF_eDoc* console_;
    TFormaEmissao forma_;

    double Cupom() const { return platform::text::StrToFloat(edCupom->Text()); }
    // Anything other than index 1 or 2, including no selection, is treated as NFC-e.
    TTipoEnvioNFCe Tipo() const
    {
        return cbTipo->ItemIndex() == 1 ? TTipoEnvioNFCe::TeNFE
               : cbTipo->ItemIndex() == 2 ? TTipoEnvioNFCe::TeCFE
                                          : TTipoEnvioNFCe::teNFCE;
    }
    // Reads one column of the coupon typed in the edit box, with a new query on each call, so a
    // value stored by an earlier operation is seen by the next. The column name becomes part of
    // the SQL text, since a parameter can carry only a value; callers pass literals.
    std::string Coluna(const char* coluna)
    {
        TF_eDoc::ConexaoPDV();
        std::string valor;
        platform::db::WithQuery(TF_eDoc::kConexaoPDV, [&](platform::db::Query& q) {
            q.SQL().Add(std::string("SELECT ") + coluna + " FROM TALVO_PDV.CUPOM WHERE ID_CUPOM = :ID");
            q.ParamByName("ID").SetValue(Variant(Cupom()));
            q.Open();
            // Throwing here stops an operation on an unknown coupon before it starts, because
            // Executa reads the company through this method first.
            if (q.IsEmpty())
                throw std::runtime_error("Cupom " + edCupom->Text() + " não encontrado.");
            valor = q.Fields()[0].AsString();
        });
        return valor;
    }
    // The console set up for the coupon's company and terminal, then the operation.
    void Executa(void (TF_PontoVendaEDoc::*metodo)())
    {
        try {
            // The console has to know company, terminal and origin before the operation runs. The
            // arguments come from the coupon itself, so changing the coupon number is enough to
            // switch company.
            console_->setarParametrosEDocNFCe(static_cast<int>(platform::text::StrToFloat(Coluna("CODIGO_EMPRESA"))),
                                              TTipoConexao::tcDBE, platform::text::StrToFloat(Coluna("SEQUENCIAL_PDV")),
                                              TOrigemEnvio_Log::oePDV);
            (this->*metodo)();
        } catch (const EAbort&) {
        } catch (const std::exception& e) {
            MessageDlg(e.what(), MsgDlgType::Error, mbOK);
        }
        // This second block runs after success, abort or error alike. Its own failure only blanks
        // the label, so an unknown coupon does not bring up a second dialog.
        try {
            lblSituacao->Caption = "Situação: " + Coluna("SITUACAO");
        } catch (const std::exception&) {
            lblSituacao->Caption = "";
        }
    }
    void Enviar()
    {
        // CF-e SAT has its own send method, which needs a result object; this window does not read
        // it. NFC-e and NF-e share the other method and are told apart by Tipo.
        if (Tipo() == TTipoEnvioNFCe::TeCFE) {
            TRetornoManager r;
            console_->EnviarCFeSAT(mmFita, forma_, r, Tipo(), Cupom());
        } else {
            console_->EnviarNFCe(Cupom(), mmFita, forma_, Tipo());
        }
    }
    void Resolver() { console_->ResolverNFCe(Cupom(), Coluna("CHAVE_ACESSO"), mmFita, Tipo()); }
    void Consultar() { console_->ConsultarNFCe(Cupom(), Coluna("CHAVE_ACESSO"), mmFita, Tipo()); }
    void Reenviar()
    {
        if (Tipo() == TTipoEnvioNFCe::TeCFE)
            console_->ReenviarCFe(mmFita, forma_, Tipo(), U_TALVO::UsuarioAtual(), Cupom());
        else
            console_->ReenviarNFCe(mmFita, forma_, false, Tipo(), U_TALVO::UsuarioAtual(), Cupom());
    }
    void Cancelar()
    {
        std::string justificativa;
        // Leaving the prompt, or giving too short a text, returns before the console is called.
        // Executa still refreshes the situation afterwards.
        if (!InputQuery("Cancelamento", "Justificativa do cancelamento (mínimo 15 caracteres):", justificativa))
            return;
        if (justificativa.size() < 15) {
            MessageDlg("A justificativa deve ter no mínimo 15 caracteres!", MsgDlgType::Warning, mbOK);
            return;
        }
        if (Tipo() == TTipoEnvioNFCe::TeCFE)
            console_->CancelarCFe(Coluna("CHAVE_ACESSO"), justificativa, Tipo(), U_TALVO::UsuarioAtual(), mmFita, Cupom());
        else
            console_->CancelarNFCe(Cupom(), Coluna("CHAVE_ACESSO"), justificativa, mmFita, U_TALVO::UsuarioAtual(), Tipo());
    }
    void Inutilizar()
    {
        // The prompt starts with the coupon's own number. The text entered is passed as both the
        // first and the last number of the range, so one call covers one number: 120 becomes 120
        // to 120.
        std::string faixa = Coluna("NUMERO_CUPOM");
        if (!InputQuery("Inutilização", "Número a inutilizar:", faixa))
            return;
        const auto r = console_->InutilizarNFCe(Coluna("SERIE"), faixa, faixa, "Numeração não utilizada pelo ponto de venda",
                                                true, Tipo());
        mmFita->AddLine("   " + r.codigoRetorno + " " + r.descricaoRetorno, clGreen, true);
    }
    void Email()
    {
        std::string email = Coluna("EMAIL");
        // The address stored on the coupon is only a suggestion; the e-mail goes to what the
        // prompt returns, and leaving the prompt sends nothing.
        if (InputQuery("E-mail", "Destinatário:", email))
            console_->EnviarEmailNFCe(Cupom(), email, Coluna("CHAVE_ACESSO"), mmFita, Tipo());
    }
    void Imprimir() { console_->ImprimirNFCe(Coluna("CHAVE_ACESSO"), mmFita); }
    void Preview() { console_->PreviewNFCe(Coluna("CHAVE_ACESSO"), mmFita); }
    void XML() { console_->RecuperarXMLNFCe(Coluna("CHAVE_ACESSO"), mmFita, Cupom(), Tipo()); }
};

}

// C linkage keeps the plain name PontoDeVendaEDoc, without C++ mangling, and default visibility
// keeps it exported even when the build hides symbols, so the host can find it by name.
#define TALVO_EXPORT extern "C" __attribute__((visibility("default")))

// The host's own window opens the point-of-sale stand-in over the console's public operations.
TALVO_EXPORT void PontoDeVendaEDoc()
{
    // The form is created without an owner, so this local is what holds it while ShowModal runs.
    const Owned<TF_PontoVendaEDoc> janela(Create<TF_PontoVendaEDoc>(nullptr));
    janela->ShowModal();
}
