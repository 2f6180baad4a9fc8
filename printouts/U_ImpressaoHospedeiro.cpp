// The forms the host opens before it calls a print export that reads one: the invoiced-notes
// window on the notes' manifest, as the billing console opens it, and the certificate parameter
// form on a note, as the fiscal-document console opens it. The host then calls the export with
// the address these give, and closes the form after it.
#include "printouts/U_ImpressaoHospedeiro.h"

#include "billing/U_Nota_Faturada_Detalhe_Impressao.h"
#include "billing/U_nota_faturada.h"
#include "platform/db/Query.h"
#include "platform/print/Port.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/Application.h"
#include "printouts/U_Nota_Faturada_Impressao.h"
#include "printouts/U_Rel_Nota_Avulsa_Certificado_Inspecao.h"

#include <functional>
#include <stdexcept>

// C linkage keeps the names unmangled, and default visibility keeps them exported from the shared
// library even when it is built with hidden symbols, so the host can look them up by name.
#define TALVO_EXPORT extern "C" __attribute__((visibility("default")))

namespace U_ImpressaoHospedeiro {

namespace {

using platform::db::Query;
using platform::text::FloatToStr;

// The window the host opened, the variable whose address the exports receive, and the console
// binding it replaced.
struct NotasAbertas {
    platform::ui::Owned<TF_Nota_Faturada> janela;
    // The exports get the address of this pointer, not the window itself, so it must outlive the
    // call that opened the window.
    TF_Nota_Faturada* variavel = nullptr;
    std::function<U_nota_faturada::RomaneioConsole()> console;
};
// There is one set for the whole process, built at the first call, so the address of `variavel`
// stays the same and one window at a time can be open.
NotasAbertas& Notas()
{
    static NotasAbertas notas;
    return notas;
}

// A note's row, or the refusal naming it.
Query& Nota(Query& Q, double Sequencial)
{
    // The caller's SQL must name its parameter `nota`. The query comes back open on the note's
    // row.
    Q.ParamByName("nota").SetAsFloat(Sequencial);
    Q.Open();
    if (Q.IsEmpty())
        throw std::invalid_argument("Nota de saída não encontrada: " + FloatToStr(Sequencial));
    return Q;
}

// The left join still gives a row for a note without a manifest, so that case gets its own refusal
// below instead of being reported as a note not found.
U_nota_faturada::RomaneioConsole RomaneioDaNota(double Sequencial)
{
    Query q(nullptr, "Q_RomaneioNota", "Data_Base");
    q.SQL().Add("SELECT N.SEQUENCIAL_ROMANEIO, N.CODIGO_EMPRESA, R.DISTRIBUIR");
    q.SQL().Add("  FROM TALVO_MAT.NOTA_SAIDA N LEFT JOIN TALVO_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = N.SEQUENCIAL_ROMANEIO");
    q.SQL().Add(" WHERE N.SEQUENCIAL_NOTA_SAIDA = :nota");
    Nota(q, Sequencial);
    if (q.FieldByName("SEQUENCIAL_ROMANEIO").IsNull())
        throw std::invalid_argument("A nota " + FloatToStr(Sequencial) + " não pertence a um romaneio");
    U_nota_faturada::RomaneioConsole r;
    r.sequencial_romaneio = q.FieldByName("SEQUENCIAL_ROMANEIO").AsFloat();
    r.codigo_empresa = q.FieldByName("CODIGO_EMPRESA").AsFloat();
    r.empresa = r.codigo_empresa;
    r.distribuir = q.FieldByName("DISTRIBUIR").AsString();
    return r;
}

// The company the console selects for the manifest.
void SelecionaEmpresa(double Empresa)
{
    // Both openers call this before they create their form, so the form's queries run with the
    // company already chosen.
    Query q(nullptr, "Q_Empresa", "Data_Base");
    q.SQL().Add("BEGIN TALVO.PKG_TALVO.SET_EMPRESA(:empresa); END;");
    q.ParamByName("empresa").SetAsFloat(Empresa);
    q.ExecSQL();
}

// Selects the notes in the window's grid, as the clerk does; a note of another manifest is refused.
void SelecionaNotas(TF_Nota_Faturada& F, const double* Sequenciais, int Quantas)
{
    for (int i = 0; i < Quantas; ++i) {
        // Locate leaves the query on the note's row, which is why RecNo read right after it names
        // the row to select.
        if (!F.Q_Nota_Fiscal.Locate("SEQUENCIAL_NOTA_SAIDA", platform::text::Variant(Sequenciais[i])))
            throw std::invalid_argument("A nota " + FloatToStr(Sequenciais[i]) + " não pertence ao romaneio " +
                                        FloatToStr(U_nota_faturada::RomaneioAtual().sequencial_romaneio));
        F.DBGrid1->select_row(F.Q_Nota_Fiscal.RecNo());
    }
}

// The holder is empty until AbreBoletos fills it, and it keeps the dialog alive between the host's
// calls.
platform::ui::Owned<TF_Nota_Faturada_Detalhe_Impressao>& DialogoBoletos()
{
    static platform::ui::Owned<TF_Nota_Faturada_Detalhe_Impressao> dialogo;
    return dialogo;
}

// Selects the notes in the slip dialog's grid, which lists the manifest's notes with open slip titles.
void SelecionaNotasBoletos(TF_Nota_Faturada_Detalhe_Impressao& D, const double* Sequenciais, int Quantas,
                           double Romaneio)
{
    // Rows the dialog may have selected on opening are dropped, so the print covers just the notes
    // given.
    D.DBGrid1->ClearSelection();
    for (int i = 0; i < Quantas; ++i) {
        if (!D.Q_Nota.Locate("SEQUENCIAL_NOTA_SAIDA", platform::text::Variant(Sequenciais[i])))
            throw std::invalid_argument("A nota " + FloatToStr(Sequenciais[i]) +
                                        " não tem boletos em aberto no romaneio " + FloatToStr(Romaneio));
        // With ssCtrl the row joins the rows already selected, like a Ctrl click, instead of
        // replacing them.
        D.DBGrid1->select_row(D.Q_Nota.RecNo(), platform::ui::ssCtrl);
    }
}

// The join with EMPRESA is an inner one, so a note whose company has no row there is refused as
// not found.
NotaOrigem NotaDoCertificado(double Sequencial)
{
    Query q(nullptr, "Q_NotaCertificado", "Data_Base");
    q.SQL().Add("SELECT N.NOTA_SAIDA, N.CODIGO_EMPRESA, E.CIDADE || ' - ' || E.UF CIDADE, E.RAZAO_SOCIAL NOME_EMPRESA");
    q.SQL().Add("  FROM TALVO_MAT.NOTA_SAIDA N JOIN TALVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = N.CODIGO_EMPRESA");
    q.SQL().Add(" WHERE N.SEQUENCIAL_NOTA_SAIDA = :nota");
    Nota(q, Sequencial);
    return NotaOrigem{Sequencial, q.FieldByName("NOTA_SAIDA").AsFloat(), q.FieldByName("CODIGO_EMPRESA").AsFloat(),
                      q.FieldByName("CIDADE").AsString(), q.FieldByName("NOME_EMPRESA").AsString()};
}

}

// A refusal or a null result after the window is created leaves it open with the manifest binding
// replaced; FechaNotasFaturadas, or the next opening, undoes both.
void* AbreNotasFaturadas(const double* Sequenciais, int Quantas, bool Duplicatas)
{
    // Closing first restores the console's binding. Otherwise the binding saved below would be the
    // lambda of the previous opening.
    FechaNotasFaturadas();
    if (Quantas <= 0)
        throw std::invalid_argument("Nenhuma nota informada para imprimir");
    // The first note alone decides the manifest; SelecionaNotas then refuses a note that is not in
    // it.
    const U_nota_faturada::RomaneioConsole romaneio = RomaneioDaNota(Sequenciais[0]);
    SelecionaEmpresa(romaneio.empresa);
    NotasAbertas& n = Notas();
    n.console = U_nota_faturada::RomaneioAtual.Installed();
    // The binding has to be in place before the window is created on it. The lambda captures by
    // value because it outlives this call's local variable.
    U_nota_faturada::RomaneioAtual = [romaneio] { return romaneio; };
    n.janela.reset(static_cast<TF_Nota_Faturada*>(U_nota_faturada::Cria(nullptr)));
    n.janela->Show();
    n.variavel = n.janela.get();
    SelecionaNotas(*n.janela, Sequenciais, Quantas);
    if (Duplicatas)
        U_Nota_Faturada_Impressao::PreparaImpressaoDuplicatas(*n.janela);
    else if (!U_Nota_Faturada_Impressao::PreparaImpressaoNotas(*n.janela))
        return nullptr;
    return &n.variavel;
}

// With no window open this does nothing, so it can be called at any time. The window is destroyed
// while its own binding still stands, and the console's returns after that.
void FechaNotasFaturadas()
{
    NotasAbertas& n = Notas();
    if (!n.janela)
        return;
    n.janela.reset();
    n.variavel = nullptr;
    U_nota_faturada::RomaneioAtual = n.console;
}

void* AbreBoletos(const double* Sequenciais, int Quantas, double PrimeiroBoleto, void** Impressora)
{
    FechaBoletos();
    if (Quantas <= 0)
        throw std::invalid_argument("Nenhuma nota informada para imprimir");
    const U_nota_faturada::RomaneioConsole romaneio = RomaneioDaNota(Sequenciais[0]);
    SelecionaEmpresa(romaneio.empresa);
    auto& dialogo = DialogoBoletos();
    dialogo.reset(platform::ui::Create<TF_Nota_Faturada_Detalhe_Impressao>(nullptr));
    TF_Nota_Faturada_Detalhe_Impressao& d = *dialogo;
    d.Empresa = romaneio.codigo_empresa;
    d.Abre(romaneio.sequencial_romaneio, romaneio.zidovuve > 0 || romaneio.distribuir == "C");
    d.Show();
    SelecionaNotasBoletos(d, Sequenciais, Quantas, romaneio.sequencial_romaneio);
    d.CurrencyEdit1->SetValue(0);
    // A negative number leaves the dialog's own values in both fields, while 0 is typed like any
    // other number.
    if (PrimeiroBoleto >= 0)
        for (auto* campo : {d.CurrencyEdit2, d.CurrencyEdit3})
            campo->SetValue(PrimeiroBoleto);
    // The host calls the export of one bank, so the list must hold exactly one.
    const std::vector<double> bancos = d.PreparaImpressao();
    if (bancos.size() != 1)
        throw std::invalid_argument("As notas têm boletos de mais de um banco: imprima as de cada banco à parte");
    // The first number is read back from the field, so the dialog's own value applies when the
    // host gave none.
    d.PreparaBanco(bancos.front(), d.CurrencyEdit2->Value());
    *Impressora = &d.VariavelImpressora;
    // Both addresses point into the dialog and are valid until FechaBoletos frees it.
    return &d.VariavelDataset;
}

void FechaBoletos() { DialogoBoletos().reset(); }

void* AbreCertificado(double Sequencial, bool Guia, const char* Layout)
{
    // A job still open from an earlier certificate is discarded here, not printed.
    FechaCertificado(false);
    F_Rel_Nota_Avulsa_Certificado_Inspecao =
        platform::ui::Create<TF_Rel_Nota_Avulsa_Certificado_Inspecao>(nullptr, NotaDoCertificado(Sequencial));
    TF_Rel_Nota_Avulsa_Certificado_Inspecao& form = *F_Rel_Nota_Avulsa_Certificado_Inspecao;
    form.Show();
    // The kind is chosen before PreparaImpressao, with item 0 for the guide and item 1 for the
    // certificate.
    form.rgTipoDocumento->SetItemIndex(Guia ? 0 : 1);
    form.PreparaImpressao(Guia, Layout, false);
    form.RDprint1.Abrir();
    return &F_Rel_Nota_Avulsa_Certificado_Inspecao;
}

void FechaCertificado(bool Conclui)
{
    TF_Rel_Nota_Avulsa_Certificado_Inspecao* form = F_Rel_Nota_Avulsa_Certificado_Inspecao.get();
    if (!form)
        return;
    // This owner frees the form on leaving the routine, after the job is closed and also when
    // closing it throws.
    const platform::ui::Owned<TF_Rel_Nota_Avulsa_Certificado_Inspecao> libera(form);
    // The job may be closed already; then the form is just freed.
    if (form->RDprint1.Aberto()) {
        if (Conclui)
            form->RDprint1.Fechar();
        else
            form->RDprint1.Cancelar();
    }
}

}

// The C entries of the host: the same routines, the flags as integers. Errors pass as exceptions,
// as those of the print exports do.
TALVO_EXPORT void* AbreNotasFaturadasImpressao(const double* Sequenciais, int Quantas, int Duplicatas)
{
    return U_ImpressaoHospedeiro::AbreNotasFaturadas(Sequenciais, Quantas, Duplicatas != 0);
}

TALVO_EXPORT void FechaNotasFaturadasImpressao() { U_ImpressaoHospedeiro::FechaNotasFaturadas(); }

TALVO_EXPORT void* AbreBoletosImpressao(const double* Sequenciais, int Quantas, double PrimeiroBoleto,
                                        void** Impressora)
{
    return U_ImpressaoHospedeiro::AbreBoletos(Sequenciais, Quantas, PrimeiroBoleto, Impressora);
}

TALVO_EXPORT void FechaBoletosImpressao() { U_ImpressaoHospedeiro::FechaBoletos(); }

TALVO_EXPORT void* AbreCertificadoImpressao(double Sequencial, int Guia, const char* Layout)
{
    return U_ImpressaoHospedeiro::AbreCertificado(Sequencial, Guia != 0, Layout);
}

TALVO_EXPORT void FechaCertificadoImpressao(int Conclui) { U_ImpressaoHospedeiro::FechaCertificado(Conclui != 0); }

// The recorder goes straight to the print layer and is not tied to an opened form, so the closing
// routines do not remove it.
TALVO_EXPORT void DefineGravadorImpressao(platform::print::JobRecorder* Gravador)
{
    platform::print::SetJobRecorder(Gravador);
}
