#include "printouts/U_NotaSaidaLorvanti.h"

#include "core/U_ImpressaoExportacoes.h"
#include "core/U_TALVO.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "printouts/KitImpressao.h"
#include "printouts/U_ImpressaoNotaSaida.h"

namespace U_NotaSaidaLorvanti {

using namespace platform::print;
using platform::text::FormatFloat;
using KitImpressao::RetRec;
using U_ImpressaoNotaSaida::Nota;

namespace {

constexpr const char* kDinheiro = "###,###,##0.00";

std::string Dinheiro(const Nota& N, const char* Campo) { return FormatFloat(kDinheiro, N.Numero(Campo)); }

// The line of the body observation after `Itens` items printed from `PrimeiraItem`.
int LinhaCorpo(int Itens, int PrimeiraItem)
{
    if (Itens < 10) return 35;
    if (Itens == 10) return PrimeiraItem + Itens;
    return Itens <= 12 ? 36 : 37;
}

// The plant where the meat was slaughtered: its company, and the sentence's first text.
struct Origem {
    int empresa;
    const char* texto;
};

const Origem* OrigemCarne(const Nota& N)
{
    static const Origem lorvanti{1, "GADO ABATIDO NO FRIGOIFICO LORVANTI LTDA "};
    static const Origem talbrisa{2, "GADO ABATIDO NO FRIGORIFICO TALBRISA LTDA "};
    const double empresa = N.Numero("CODIGO_EMPRESA");
    if (empresa == 1 && N.Numero("CATEGORIA_PEDIDO_NOTA") < 210) return &lorvanti;
    if (empresa == 2) return &talbrisa;
    return nullptr;
}

// That plant's town, state and tax number.
std::string LinhaPlanta(int Empresa)
{
    platform::db::Query q("Q_Planta", "Data_Base");
    q.SQL().Add("SELECT CIDADE, UF, CGC FROM TALVO_FIS.EMPRESA WHERE CODIGO_EMPRESA = :empresa");
    q.ParamByName("empresa").SetAsInteger(Empresa);
    q.Open();
    return q.FieldByName("CIDADE").AsString() + " - " + q.FieldByName("UF").AsString() + " - CNPJ " +
           q.FieldByName("CGC").AsString();
}

void Cabecalho(Nota& N, TRDprint& P)
{
    P.ImpF(3, 60, "XX", normal);
    P.Imp(3, 86, N.NumeroFormulario());
    P.ImpF(8, 2, N.Texto("CODIGO_NATUREZA_OPERACAO") + "-" + KitImpressao::Copy(N.Texto("DESCRICAO_NATUREZA_OPERACAO"), 1, 25),
           normal);
    P.ImpF(8, 30, N.Texto("CODIGO_NATUREZA_OPERACAO"), normal);
    P.ImpF(11, 2, N.Texto("NOME_ENTIDADE_CLIENTE"), normal);
    P.ImpF(11, 62, N.CnpjCliente(), normal);
    P.ImpF(11, 85, N.Texto("DATA_EMISSAO"), normal);
    P.ImpF(13, 2, N.Texto("ENDERECO_CLIENTE"), normal);
    P.ImpF(13, 53, N.Texto("BAIRRO_CLIENTE"), normal);
    P.ImpF(13, 73, N.Texto("CEP_CLIENTE"), normal);
    P.ImpF(13, 85, N.Texto("DATA_SAIDA"), normal);
    P.Imp(14, 86, Nota::HoraSaida());
    P.ImpF(15, 2, N.Texto("CIDADE_CLIENTE"), normal);
    P.ImpF(15, 38, N.Texto("FONE_CLIENTE"), normal);
    P.ImpF(15, 57, N.Texto("UF_CLIENTE"), normal);
    P.ImpF(15, 62, N.InscricaoEstadual(), normal);
}

int Itens(Nota& N, TRDprint& P)
{
    constexpr int primeira = 19;
    int linha = primeira;
    platform::db::Query& I = N.I.Q_Item_Nota;
    const int total = N.AbreItens();
    for (; !I.Eof(); I.Next(), ++linha) {
        const auto campo = [&](const char* nome) { return I.FieldByName(nome).AsFloat(); };
        P.ImpF(linha, 1, RetRec(FormatFloat("####", campo("CODIGO_PRODUTO")), 5), comp12);
        P.ImpF(linha, 7, KitImpressao::Copy(I.FieldByName("DESCRICAO").AsString(), 1, 40), comp12);
        P.ImpF(linha, 51, I.FieldByName("CODIGO_SITUACAO_TRIBUTARIA").AsString(), comp12);
        P.ImpF(linha, 55, KitImpressao::Copy(I.FieldByName("CODIGO_UNIDADE_MEDIDA").AsString(), 1, 2), comp12);
        P.ImpF(linha, 57, RetRec(FormatFloat("00#.###", campo("QUANTIDADE")), 7), comp12);
        P.ImpF(linha, 65, RetRec(FormatFloat("#####.00", campo("PESO_LIQUIDO")), 6), comp12);
        P.ImpF(linha, 72, RetRec(FormatFloat("###,##0.00", campo("VALOR_UNITARIO")), 8), comp12);
        P.ImpF(linha, 83, RetRec(FormatFloat(kDinheiro, campo("TOTAL_ITEM")), 10), comp12);
        P.ImpF(linha, 94, FormatFloat("#0", campo("ALIQUOTA_ICMS")), comp12);
    }
    I.Last();
    KitImpressao::ImprimeLinhas(P, LinhaCorpo(total, primeira), 11, N.LinhasCorpo(), {});
    return total;
}

void Totais(Nota& N, TRDprint& P)
{
    if (!N.Q().FieldByName("OBSERVACOES").IsNull()) P.Imp(39, 40, N.Texto("OBSERVACOES"));
    N.AbreTotais();
    const std::string selo = N.LinhaSelo();
    if (!selo.empty()) P.ImpF(16, 10, selo, normal);
    P.ImpF(41, 8, Dinheiro(N, "BASE_ICMS"), normal);
    P.ImpF(41, 24, Dinheiro(N, "IMPOSTO_ICMS"), normal);
    P.ImpF(41, 50, "0,00", normal);
    P.ImpF(41, 70, "0,00", normal);
    P.ImpF(41, 82, Dinheiro(N, "TOTAL_PRODUTOS"), normal);
    P.ImpF(43, 8, N.CaixaFrete(), normal);
    P.ImpF(43, 24, "0,00", normal);
    P.ImpF(43, 50, Dinheiro(N, "DESPESAS_ACESSORIAS"), normal);
    P.ImpF(43, 70, Dinheiro(N, "VALOR_TOTAL_IPI"), normal);
    P.ImpF(43, 82, Dinheiro(N, "VALOR_TOTAL"), normal);
}

void Transporte(Nota& N, TRDprint& P)
{
    P.ImpF(46, 2, N.Texto("RAZAO_SOCIAL_TRANSPORTADORA"), normal);
    P.ImpF(46, 56, N.Texto("TIPO_FRETE"), normal);
    P.ImpF(46, 59, N.Texto("PLACA_VEICULO"), normal);
    P.ImpF(46, 75, N.CnpjTransportadora(), normal);
    P.ImpF(48, 2, N.Texto("ENDERECO_TRANSPORTADORA"), normal);
    P.ImpF(48, 48, KitImpressao::Copy(N.Texto("CIDADE_TRANSPORTADORA"), 1, 18), normal);
    P.ImpF(48, 71, N.Texto("UF_TRANSPORTADORA"), normal);
    P.ImpF(48, 75, N.Texto("INSCRICAO_ESTADUAL_TRANSP"), normal);
    P.ImpF(50, 10, N.Texto("QUANTIDADE_VOLUMES"), normal);
    P.ImpF(50, 20, N.EspecieVolumes(), normal);
    P.ImpF(50, 67, FormatFloat("###.000", N.Numero("PESO_BRUTO")), normal);
    P.ImpF(50, 84, FormatFloat("###.000", N.I.Q_PesoNota.FieldByName("peso_liquido").AsFloat()), normal);
}

void Rodape(Nota& N, TRDprint& P)
{
    KitImpressao::ImprimeLinhas(P, 53, 2, N.LinhasObservacao(), comp17, 56);
    if (const Origem* origem = OrigemCarne(N)) {
        P.ImpF(57, 1, origem->texto, comp12);
        P.ImpF(58, 1, LinhaPlanta(origem->empresa), comp12);
    }
    P.ImpF(62, 54, "RG:", comp12);
    P.ImpF(62, 86, N.NumeroFormulario(), comp12);
    P.ImpF(64, 20, N.Texto("NOME_CLIENTE"), comp12);
    P.ImpF(64, 75, "R$ " + Dinheiro(N, "VALOR_TOTAL"), comp12);
}

void Pagina(Nota& N)
{
    Cabecalho(N, N.P);
    Itens(N, N.P);
    Totais(N, N.P);
    Transporte(N, N.P);
    Rodape(N, N.P);
}

}

void ImprimeNotaSaidaLorvanti(void* VariavelFormulario)
{
    U_ImpressaoNotaSaida::Variante v;
    v.confirmacao = U_ImpressaoNotaSaida::Confirmacao::Dialogo;
    v.seis_digitos = true;
    U_ImpressaoNotaSaida::Executa(
        VariavelFormulario, &TNotaFaturadaImpressao::RDprint4, v,
        [](TRDprint& P) {
            P.TamanhoQteLinhas = 66;
            P.TamanhoQteColunas = 96;
            P.FonteTamanhoPadrao = S12cpp;
        },
        Pagina);
}

}

EXPORTACAO_IMPRESSAO(VariavelFormulario, ex_impressao_nota_saida_lorvanti)
{
    U_NotaSaidaLorvanti::ImprimeNotaSaidaLorvanti(VariavelFormulario);
}
