// Pages of the closing dialog set up at show: the export panel (container and its seals), the
// warehouse expedition page and the main page change into the freight page.
#include "billing/U_Faturamento_Detalhe_Romaneio.h"

#include "billing/U_Faturamento.h"
#include "core/U_TALVO.h"
#include "platform/ui/Application.h"

#include <stdexcept>

using namespace platform::ui;
using platform::db::Query;
using U_Faturamento_Detalhe_Romaneio::Cria;
using U_Faturamento_Detalhe_Romaneio::DefineSQL;
using U_Faturamento_Detalhe_Romaneio::Vazio;

constinit platform::component::Hook<void(TF_Faturamento_Detalhe_Romaneio&)>
    U_Faturamento_Detalhe_Romaneio::ImportaArquivoArmazem;
constinit platform::component::Hook<void(TF_Faturamento_Detalhe_Romaneio&)>
    U_Faturamento_Detalhe_Romaneio::DetalhesArquivoArmazem;
constinit platform::component::Hook<int(TF_Faturamento_Detalhe_Romaneio&)>
    U_Faturamento_Detalhe_Romaneio::AbreInconsistenciasArmazem;

namespace {

template <class H> H& Instalado(H& Gancho)
{
    if (!Gancho)
        throw std::logic_error("O retorno de arquivo do armazém não faz parte desta instalação.");
    return Gancho;
}

}

void TF_Faturamento_Detalhe_Romaneio::CriaPaginaArmazem()
{
    TabExpedicaoArmazem = Cria<TabSheet>(this, "TabExpedicaoArmazem", PageControl1, "Expedição Armazém");
    Panel_Armazem = Cria<Panel>(this, "Panel_Armazem", TabExpedicaoArmazem);
    Panel_Armazem->Align = AlignMode::Top;
    Panel_Armazem->Height = 33;
    btnImportarArmazem = Cria<Button>(this, "btnImportarArmazem", Panel_Armazem, "&Importar");
    btnDetalhesArmazem = Cria<Button>(this, "btnDetalhesArmazem", Panel_Armazem, "&Detalhes");
    int esquerda = 4;
    for (Button* b : {btnImportarArmazem, btnDetalhesArmazem}) {
        b->Left = esquerda;
        b->Top = 4;
        b->Width = 110;
        b->Height = 25;
        esquerda += 114;
    }
    pgcExpedicaoArmazem = Cria<PageControl>(this, "pgcExpedicaoArmazem", TabExpedicaoArmazem);
    pgcExpedicaoArmazem->Align = AlignMode::Client;
    TabPedidosArmazem = Cria<TabSheet>(this, "TabPedidosArmazem", pgcExpedicaoArmazem, "Pedidos");
    TabInconsistencias = Cria<TabSheet>(this, "TabInconsistencias", pgcExpedicaoArmazem, "Inconsistências");
    DBGridArmazem = Cria<DBGrid>(this, "DBGridArmazem", TabPedidosArmazem);
    DBGridArmazem->Align = AlignMode::Client;
    DBGridArmazem->SetDataSource(&DS_Item_Pedido);
    DBGridArmazem->Columns = {{"DESCRICAO_PEDIDO", "Pedido"},        {"CODIGO_PRODUTO", "Produto"},
                              {"DESCRICAO", "Descrição"},            {"QUANTIDADE_EXPEDIDO", "Quantidade"},
                              {"QUANTIDADE_PESO", "Peso"},           {"CODIGO_UNIDADE_MEDIDA", "Und"}};
    DefineSQL(Q_Romaneio, {"SELECT ARQUIVO_IMPORTADO FROM TALVO_VEN.ROMANEIO ",
                           " WHERE SEQUENCIAL_ROMANEIO = :sequencial_romaneio "});
    btnImportarArmazem->OnClick = [this](Component*) { Instalado(U_Faturamento_Detalhe_Romaneio::ImportaArquivoArmazem)(*this); };
    btnDetalhesArmazem->OnClick = [this](Component*) { Instalado(U_Faturamento_Detalhe_Romaneio::DetalhesArquivoArmazem)(*this); };
}

void TF_Faturamento_Detalhe_Romaneio::ConfiguraExpedicaoArmazem()
{
    const std::string local = Romaneio().FieldByName("LOCAL_EXPEDICAO").AsString();
    TabExpedicaoArmazem->TabVisible = local == "A" || local == "M";
    if (TabExpedicaoArmazem->TabVisible)
        pgcExpedicaoArmazem->SetActivePage(TabPedidosArmazem);
}

void TF_Faturamento_Detalhe_Romaneio::ConfiguraArquivoArmazem()
{
    Q_Romaneio.Close();
    Q_Romaneio.ParamByName("sequencial_romaneio").SetAsFloat(Romaneio().FieldByName("SEQUENCIAL_ROMANEIO").AsFloat());
    Q_Romaneio.Open();
    const bool importado = !Vazio(Q_Romaneio.FieldByName("ARQUIVO_IMPORTADO"));
    bool inconsistencias = false;
    if (importado)
        inconsistencias = Instalado(U_Faturamento_Detalhe_Romaneio::AbreInconsistenciasArmazem)(*this) > 0;
    btnImportarArmazem->Caption = importado ? "Desfazer &Importar" : "&Importar";
    TabInconsistencias->TabVisible = inconsistencias;
    btnDetalhesArmazem->Enabled = importado && !inconsistencias;
    // The return note belongs to the file once it is imported.
    for (Control* c : std::initializer_list<Control*>{DBEditNotaEntrada, btn_nota_entrada}) {
        c->Enabled = !importado;
        c->Color = importado ? clMenu : clWindow;
    }
}

void TF_Faturamento_Detalhe_Romaneio::AbreExportacao()
{
    Q_ParametrosExportacao.Close();
    Q_ParametrosExportacao.ParamByName("codigo_empresa").SetAsFloat(Console().EmpresaEscolhida());
    Q_ParametrosExportacao.Open();
    const std::string mascara = Q_ParametrosExportacao.FieldByName("MASCARA_NUMERO_CONTAINER").AsString();
    if (!mascara.empty())
        DBEditContainer->EditMask = mascara;
}

void TF_Faturamento_Detalhe_Romaneio::AbreContainer()
{
    Q_Container.Close();
    Q_Container.ParamByName("sequencial_romaneio").SetAsFloat(Romaneio().FieldByName("SEQUENCIAL_ROMANEIO").AsFloat());
    Q_Container.Open();
    const platform::text::Variant pais = U_TALVO::LeConfiguracao("CODIGO_PAIS_EMPRESA");
    Panel5->Visible = !Q_Container.IsEmpty() || (!pais.IsNull() && pais.AsFloat() == 5860);
    if (Panel5->Visible)
        Romaneio().FieldByName("NUMERO_CONTAINER").SetValue(Q_Container.IsEmpty()
                                                                ? platform::text::Variant::Null()
                                                                : Q_Container.FieldByName("NUMERO_CONTAINER").AsVariant());
}

void TF_Faturamento_Detalhe_Romaneio::pgc_dados_geraisChange(Component*)
{
    if (!TBS_frete->TabVisible)
        return;
    Query& romaneio = Romaneio();
    if (romaneio.State() == platform::db::DatasetState::Edit || romaneio.State() == platform::db::DatasetState::Insert)
        GravaRomaneioAtual();
}
