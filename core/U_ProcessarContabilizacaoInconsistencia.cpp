/*
 * Shows the accounting inconsistencies in a read-only grid and prints the same query as a banded
 * report. The constructor sets up the SQL, the grid and the report layout; FormCreate then fills
 * the company and period texts. Printing starts from the toolbar button, and the report's
 * BeforePrint event copies those texts into the title just before the pages are made.
 */
#include "core/U_ProcessarContabilizacaoInconsistencia.h"

#include "core/U_TALVO.h"
#include "platform/text/DateFormat.h"

using namespace platform::ui;
namespace report = platform::report;

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(Component* AOwner)
    : TF_Single_Form5(AOwner, "F_ProcessarContabilizacaoInconsistencia")
{
    Caption = "Inconsistências Contábeis";
    // The grid shows DESCRICAO, the first 250 characters of the error, while the printed memo
    // takes the full DESCRICAO_ERRO that I.* brings along.
    Q_Inconsistencia.SQL().Add("SELECT I.*, SUBSTR(I.DESCRICAO_ERRO, 1, 250) DESCRICAO");
    Q_Inconsistencia.SQL().Add("FROM TALVO_FIS.INCONSISTENCIA_CONTABILIZACAO I");
    Q_Inconsistencia.SQL().Add("ORDER BY I.DATA, I.ESPECIE");
    DS_Inconsistencia.SetDataSet(&Q_Inconsistencia);

    B_Imprime = CriaBotaoBarra(*this, ToolBar1, "B_Imprime", "&Imprime", "Imprimir o relatório");
    B_Imprime->OnClick = [this](Component* Sender) { B_ImprimeClick(Sender); };

    DBGrid1 = new DBGrid(this, "DBGrid1", this);
    DBGrid1->Align = AlignMode::Client;
    DBGrid1->ReadOnly = true;
    DBGrid1->SetDataSource(&DS_Inconsistencia);
    DBGrid1->Columns = {{"CODIGO_EMPRESA", "Empresa"}, {"DATA", "Data"},           {"CHAVE", "Chave"},
                        {"ESPECIE", "Espécie"},        {"DOCUMENTO", "Documento"}, {"DESCRICAO", "Descrição"}};
    DBGrid1->Footer = {{"CODIGO_EMPRESA", SummaryKind::Count, "0", "Total:"}};

    MontaRelatorio();
}

TF_ProcessarContabilizacaoInconsistencia::~TF_ProcessarContabilizacaoInconsistencia()
{
    // The components go here, while Pipeline, Relatorio and the strings still exist; members are
    // destroyed after this body and before the base destructors run.
    DestroyComponents();
}

// Lays out title, detail and page footer once. The detail columns leave one unit between them and
// end at the title's width: 124 + 66 = 190. The memo sits under them and may grow with a long
// description.
void TF_ProcessarContabilizacaoInconsistencia::MontaRelatorio()
{
    Relatorio.page = report::PageSetup::A4();
    Relatorio.data = &Pipeline;
    Relatorio.BeforePrint = [this](report::Report& r) { RelatorioBeforePrint(r); };

    Relatorio.title.height = 24;
    Relatorio.title.Add(report::Label(0, 0, 190, 7, "Relação Inconsistências Contabilização")).font.bold = true;
    Relatorio.title.Add(report::Label(0, 9, 20, 5, "Empresa:"));
    Relatorio.title.Add(report::Label(0, 14, 20, 5, "Período:"));
    auto& empresa = Relatorio.title.Add(report::Label(20, 9, 170, 5, ""));
    // RelatorioBeforePrint finds the two empty labels by these names, so a rename must be made in
    // both places.
    empresa.name = "lbEmpresa";
    auto& periodo = Relatorio.title.Add(report::Label(20, 14, 170, 5, ""));
    periodo.name = "lbPeriodo";

    Relatorio.detail.height = 12;
    Relatorio.detail.Add(report::DBText(0, 0, 15, 5, "CODIGO_EMPRESA"));
    Relatorio.detail.Add(report::DBText(16, 0, 25, 5, "ESPECIE"));
    Relatorio.detail.Add(report::DBText(42, 0, 20, 5, "DATA", "dd/mm/yyyy"));
    Relatorio.detail.Add(report::DBText(63, 0, 60, 5, "CHAVE"));
    Relatorio.detail.Add(report::DBText(124, 0, 66, 5, "DOCUMENTO"));
    auto& descricao = Relatorio.detail.Add(report::Memo(0, 6, 190, 5, ""));
    descricao.field = "DESCRICAO_ERRO";
    descricao.word_wrap = true;
    descricao.stretch = true;

    Relatorio.page_footer.height = 6;
    Relatorio.page_footer.Add(report::Label(0, 0, 18, 5, "Emissão:"));
    Relatorio.page_footer.Add(report::SystemData(18, 0, 40, 5, report::SystemKind::Date));
    Relatorio.page_footer.Add(report::Label(160, 0, 12, 5, "Pag.:"));
    Relatorio.page_footer.Add(report::SystemData(172, 0, 18, 5, report::SystemKind::PageNumber));
}

void TF_ProcessarContabilizacaoInconsistencia::FormCreate(Component* Sender)
{
    TF_Single_Form5::FormCreate(Sender);
    sEmpresaContabil = U_TALVO::NomeEmpresa(U_TALVO::EmpresaAtual().AsInteger());
    // Both ends of the period are the database server's current date, giving a text such as
    // "05/03/2024 a 05/03/2024".
    const std::string hoje = platform::text::FormatDateTime("dd/mm/yyyy", U_TALVO::DataHoraServidor());
    sPeriodoContabil = hoje + " a " + hoje;
}

void TF_ProcessarContabilizacaoInconsistencia::FormShow(Component* Sender)
{
    TF_Single_Form5::FormShow(Sender);
}

// Reads the texts at print time, so a value assigned after FormCreate is the one that gets
// printed.
void TF_ProcessarContabilizacaoInconsistencia::RelatorioBeforePrint(report::Report& Report)
{
    Report.title.Find("lbEmpresa").text = sEmpresaContabil;
    Report.title.Find("lbPeriodo").text = sPeriodoContabil;
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick(Component*)
{
    Relatorio.Print();
}
