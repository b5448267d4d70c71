/* gen_crypt.cpp
 *     The block cipher of data files: a 64-bit block cipher of Blowfish's
 *     construction run block by block, a fresh random key for every chunk of
 *     the data and fixed keys per parameter set for the headers. It keeps
 *     casual readers out of a file; it is not meant to resist an attacker. */
#include "gen.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <random>
#include <string>
#include <vector>

// The 1042 words are the raw material of the standard state. crypt_init_states copies words 0 to
// 17 into the subkeys and the rest, 256 per box, into the four boxes: box b, entry i comes from
// word 18 + b * 256 + i, so box 3 entry 255 is word 1041. Every keyed state is derived from these,
// so changing any word changes every header and chunk written and makes earlier forms unreadable.
static const uint32_t gen_crypt_pi_words[1042] = {
    0x243F6A88, 0x85A308D3, 0x13198A2E, 0x03707344, 0xA4093822, 0x299F31D0,
    0x082EFA98, 0xEC4E6C89, 0x452821E6, 0x38D01377, 0xBE5466CF, 0x34E90C6C,
    0xC0AC29B7, 0xC97C50DD, 0x3F84D5B5, 0xB5470917, 0x9216D5D9, 0x8979FB1B,
    0xD1310BA6, 0x98DFB5AC, 0x2FFD72DB, 0xD01ADFB7, 0xB8E1AFED, 0x6A267E96,
    0xBA7C9045, 0xF12C7F99, 0x24A19947, 0xB3916CF7, 0x0801F2E2, 0x858EFC16,
    0x636920D8, 0x71574E69, 0xA458FEA3, 0xF4933D7E, 0x0D95748F, 0x728EB658,
    0x718BCD58, 0x82154AEE, 0x7B54A41D, 0xC25A59B5, 0x9C30D539, 0x2AF26013,
    0xC5D1B023, 0x286085F0, 0xCA417918, 0xB8DB38EF, 0x8E79DCB0, 0x603A180E,
    0x6C9E0E8B, 0xB01E8A3E, 0xD71577C1, 0xBD314B27, 0x78AF2FDA, 0x55605C60,
    0xE65525F3, 0xAA55AB94, 0x57489862, 0x63E81440, 0x55CA396A, 0x2AAB10B6,
    0xB4CC5C34, 0x1141E8CE, 0xA15486AF, 0x7C72E993, 0xB3EE1411, 0x636FBC2A,
    0x2BA9C55D, 0x741831F6, 0xCE5C3E16, 0x9B87931E, 0xAFD6BA33, 0x6C24CF5C,
    0x7A325381, 0x28958677, 0x3B8F4898, 0x6B4BB9AF, 0xC4BFE81B, 0x66282193,
    0x61D809CC, 0xFB21A991, 0x487CAC60, 0x5DEC8032, 0xEF845D5D, 0xE98575B1,
    0xDC262302, 0xEB651B88, 0x23893E81, 0xD396ACC5, 0x0F6D6FF3, 0x83F44239,
    0x2E0B4482, 0xA4842004, 0x69C8F04A, 0x9E1F9B5E, 0x21C66842, 0xF6E96C9A,
    0x670C9C61, 0xABD388F0, 0x6A51A0D2, 0xD8542F68, 0x960FA728, 0xAB5133A3,
    0x6EEF0B6C, 0x137A3BE4, 0xBA3BF050, 0x7EFB2A98, 0xA1F1651D, 0x39AF0176,
    0x66CA593E, 0x82430E88, 0x8CEE8619, 0x456F9FB4, 0x7D84A5C3, 0x3B8B5EBE,
    0xE06F75D8, 0x85C12073, 0x401A449F, 0x56C16AA6, 0x4ED3AA62, 0x363F7706,
    0x1BFEDF72, 0x429B023D, 0x37D0D724, 0xD00A1248, 0xDB0FEAD3, 0x49F1C09B,
    0x075372C9, 0x80991B7B, 0x25D479D8, 0xF6E8DEF7, 0xE3FE501A, 0xB6794C3B,
    0x976CE0BD, 0x04C006BA, 0xC1A94FB6, 0x409F60C4, 0x5E5C9EC2, 0x196A2463,
    0x68FB6FAF, 0x3E6C53B5, 0x1339B2EB, 0x3B52EC6F, 0x6DFC511F, 0x9B30952C,
    0xCC814544, 0xAF5EBD09, 0xBEE3D004, 0xDE334AFD, 0x660F2807, 0x192E4BB3,
    0xC0CBA857, 0x45C8740F, 0xD20B5F39, 0xB9D3FBDB, 0x5579C0BD, 0x1A60320A,
    0xD6A100C6, 0x402C7279, 0x679F25FE, 0xFB1FA3CC, 0x8EA5E9F8, 0xDB3222F8,
    0x3C7516DF, 0xFD616B15, 0x2F501EC8, 0xAD0552AB, 0x323DB5FA, 0xFD238760,
    0x53317B48, 0x3E00DF82, 0x9E5C57BB, 0xCA6F8CA0, 0x1A87562E, 0xDF1769DB,
    0xD542A8F6, 0x287EFFC3, 0xAC6732C6, 0x8C4F5573, 0x695B27B0, 0xBBCA58C8,
    0xE1FFA35D, 0xB8F011A0, 0x10FA3D98, 0xFD2183B8, 0x4AFCB56C, 0x2DD1D35B,
    0x9A53E479, 0xB6F84565, 0xD28E49BC, 0x4BFB9790, 0xE1DDF2DA, 0xA4CB7E33,
    0x62FB1341, 0xCEE4C6E8, 0xEF20CADA, 0x36774C01, 0xD07E9EFE, 0x2BF11FB4,
    0x95DBDA4D, 0xAE909198, 0xEAAD8E71, 0x6B93D5A0, 0xD08ED1D0, 0xAFC725E0,
    0x8E3C5B2F, 0x8E7594B7, 0x8FF6E2FB, 0xF2122B64, 0x8888B812, 0x900DF01C,
    0x4FAD5EA0, 0x688FC31C, 0xD1CFF191, 0xB3A8C1AD, 0x2F2F2218, 0xBE0E1777,
    0xEA752DFE, 0x8B021FA1, 0xE5A0CC0F, 0xB56F74E8, 0x18ACF3D6, 0xCE89E299,
    0xB4A84FE0, 0xFD13E0B7, 0x7CC43B81, 0xD2ADA8D9, 0x165FA266, 0x80957705,
    0x93CC7314, 0x211A1477, 0xE6AD2065, 0x77B5FA86, 0xC75442F5, 0xFB9D35CF,
    0xEBCDAF0C, 0x7B3E89A0, 0xD6411BD3, 0xAE1E7E49, 0x00250E2D, 0x2071B35E,
    0x226800BB, 0x57B8E0AF, 0x2464369B, 0xF009B91E, 0x5563911D, 0x59DFA6AA,
    0x78C14389, 0xD95A537F, 0x207D5BA2, 0x02E5B9C5, 0x83260376, 0x6295CFA9,
    0x11C81968, 0x4E734A41, 0xB3472DCA, 0x7B14A94A, 0x1B510052, 0x9A532915,
    0xD60F573F, 0xBC9BC6E4, 0x2B60A476, 0x81E67400, 0x08BA6FB5, 0x571BE91F,
    0xF296EC6B, 0x2A0DD915, 0xB6636521, 0xE7B9F9B6, 0xFF34052E, 0xC5855664,
    0x53B02D5D, 0xA99F8FA1, 0x08BA4799, 0x6E85076A, 0x4B7A70E9, 0xB5B32944,
    0xDB75092E, 0xC4192623, 0xAD6EA6B0, 0x49A7DF7D, 0x9CEE60B8, 0x8FEDB266,
    0xECAA8C71, 0x699A17FF, 0x5664526C, 0xC2B19EE1, 0x193602A5, 0x75094C29,
    0xA0591340, 0xE4183A3E, 0x3F54989A, 0x5B429D65, 0x6B8FE4D6, 0x99F73FD6,
    0xA1D29C07, 0xEFE830F5, 0x4D2D38E6, 0xF0255DC1, 0x4CDD2086, 0x8470EB26,
    0x6382E9C6, 0x021ECC5E, 0x09686B3F, 0x3EBAEFC9, 0x3C971814, 0x6B6A70A1,
    0x687F3584, 0x52A0E286, 0xB79C5305, 0xAA500737, 0x3E07841C, 0x7FDEAE5C,
    0x8E7D44EC, 0x5716F2B8, 0xB03ADA37, 0xF0500C0D, 0xF01C1F04, 0x0200B3FF,
    0xAE0CF51A, 0x3CB574B2, 0x25837A58, 0xDC0921BD, 0xD19113F9, 0x7CA92FF6,
    0x94324773, 0x22F54701, 0x3AE5E581, 0x37C2DADC, 0xC8B57634, 0x9AF3DDA7,
    0xA9446146, 0x0FD0030E, 0xECC8C73E, 0xA4751E41, 0xE238CD99, 0x3BEA0E2F,
    0x3280BBA1, 0x183EB331, 0x4E548B38, 0x4F6DB908, 0x6F420D03, 0xF60A04BF,
    0x2CB81290, 0x24977C79, 0x5679B072, 0xBCAF89AF, 0xDE9A771F, 0xD9930810,
    0xB38BAE12, 0xDCCF3F2E, 0x5512721F, 0x2E6B7124, 0x501ADDE6, 0x9F84CD87,
    0x7A584718, 0x7408DA17, 0xBC9F9ABC, 0xE94B7D8C, 0xEC7AEC3A, 0xDB851DFA,
    0x63094366, 0xC464C3D2, 0xEF1C1847, 0x3215D908, 0xDD433B37, 0x24C2BA16,
    0x12A14D43, 0x2A65C451, 0x50940002, 0x133AE4DD, 0x71DFF89E, 0x10314E55,
    0x81AC77D6, 0x5F11199B, 0x043556F1, 0xD7A3C76B, 0x3C11183B, 0x5924A509,
    0xF28FE6ED, 0x97F1FBFA, 0x9EBABF2C, 0x1E153C6E, 0x86E34570, 0xEAE96FB1,
    0x860E5E0A, 0x5A3E2AB3, 0x771FE71C, 0x4E3D06FA, 0x2965DCB9, 0x99E71D0F,
    0x803E89D6, 0x5266C825, 0x2E4CC978, 0x9C10B36A, 0xC6150EBA, 0x94E2EA78,
    0xA5FC3C53, 0x1E0A2DF4, 0xF2F74EA7, 0x361D2B3D, 0x1939260F, 0x19C27960,
    0x5223A708, 0xF71312B6, 0xEBADFE6E, 0xEAC31F66, 0xE3BC4595, 0xA67BC883,
    0xB17F37D1, 0x018CFF28, 0xC332DDEF, 0xBE6C5AA5, 0x65582185, 0x68AB9802,
    0xEECEA50F, 0xDB2F953B, 0x2AEF7DAD, 0x5B6E2F84, 0x1521B628, 0x29076170,
    0xECDD4775, 0x619F1510, 0x13CCA830, 0xEB61BD96, 0x0334FE1E, 0xAA0363CF,
    0xB5735C90, 0x4C70A239, 0xD59E9E0B, 0xCBAADE14, 0xEECC86BC, 0x60622CA7,
    0x9CAB5CAB, 0xB2F3846E, 0x648B1EAF, 0x19BDF0CA, 0xA02369B9, 0x655ABB50,
    0x40685A32, 0x3C2AB4B3, 0x319EE9D5, 0xC021B8F7, 0x9B540B19, 0x875FA099,
    0x95F7997E, 0x623D7DA8, 0xF837889A, 0x97E32D77, 0x11ED935F, 0x16681281,
    0x0E358829, 0xC7E61FD6, 0x96DEDFA1, 0x7858BA99, 0x57F584A5, 0x1B227263,
    0x9B83C3FF, 0x1AC24696, 0xCDB30AEB, 0x532E3054, 0x8FD948E4, 0x6DBC3128,
    0x58EBF2EF, 0x34C6FFEA, 0xFE28ED61, 0xEE7C3C73, 0x5D4A14D9, 0xE864B7E3,
    0x42105D14, 0x203E13E0, 0x45EEE2B6, 0xA3AAABEA, 0xDB6C4F15, 0xFACB4FD0,
    0xC742F442, 0xEF6ABBB5, 0x654F3B1D, 0x41CD2105, 0xD81E799E, 0x86854DC7,
    0xE44B476A, 0x3D816250, 0xCF62A1F2, 0x5B8D2646, 0xFC8883A0, 0xC1C7B6A3,
    0x7F1524C3, 0x69CB7492, 0x47848A0B, 0x5692B285, 0x095BBF00, 0xAD19489D,
    0x1462B174, 0x23820E00, 0x58428D2A, 0x0C55F5EA, 0x1DADF43E, 0x233F7061,
    0x3372F092, 0x8D937E41, 0xD65FECF1, 0x6C223BDB, 0x7CDE3759, 0xCBEE7460,
    0x4085F2A7, 0xCE77326E, 0xA6078084, 0x19F8509E, 0xE8EFD855, 0x61D99735,
    0xA969A7AA, 0xC50C06C2, 0x5A04ABFC, 0x800BCADC, 0x9E447A2E, 0xC3453484,
    0xFDD56705, 0x0E1E9EC9, 0xDB73DBD3, 0x105588CD, 0x675FDA79, 0xE3674340,
    0xC5C43465, 0x713E38D8, 0x3D28F89E, 0xF16DFF20, 0x153E21E7, 0x8FB03D4A,
    0xE6E39F2B, 0xDB83ADF7, 0xE93D5A68, 0x948140F7, 0xF64C261C, 0x94692934,
    0x411520F7, 0x7602D4F7, 0xBCF46B2E, 0xD4A20068, 0xD4082471, 0x3320F46A,
    0x43B7D4B7, 0x500061AF, 0x1E39F62E, 0x97244546, 0x14214F74, 0xBF8B8840,
    0x4D95FC1D, 0x96B591AF, 0x70F4DDD3, 0x66A02F45, 0xBFBC09EC, 0x03BD9785,
    0x7FAC6DD0, 0x31CB8504, 0x96EB27B3, 0x55FD3941, 0xDA2547E6, 0xABCA0A9A,
    0x28507825, 0x530429F4, 0x0A2C86DA, 0xE9B66DFB, 0x68DC1462, 0xD7486900,
    0x680EC0A4, 0x27A18DEE, 0x4F3FFEA2, 0xE887AD8C, 0xB58CE006, 0x7AF4D6B6,
    0xAACE1E7C, 0xD3375FEC, 0xCE78A399, 0x406B2A42, 0x20FE9E35, 0xD9F385B9,
    0xEE39D7AB, 0x3B124E8B, 0x1DC9FAF7, 0x4B6D1856, 0x26A36631, 0xEAE397B2,
    0x3A6EFA74, 0xDD5B4332, 0x6841E7F7, 0xCA7820FB, 0xFB0AF54E, 0xD8FEB397,
    0x454056AC, 0xBA489527, 0x55533A3A, 0x20838D87, 0xFE6BA9B7, 0xD096954B,
    0x55A867BC, 0xA1159A58, 0xCCA92963, 0x99E1DB33, 0xA62A4A56, 0x3F3125F9,
    0x5EF47E1C, 0x9029317C, 0xFDF8E802, 0x04272F70, 0x80BB155C, 0x05282CE3,
    0x95C11548, 0xE4C66D22, 0x48C1133F, 0xC70F86DC, 0x07F9C9EE, 0x41041F0F,
    0x404779A4, 0x5D886E17, 0x325F51EB, 0xD59BC0D1, 0xF2BCC18F, 0x41113564,
    0x257B7834, 0x602A9C60, 0xDFF8E8A3, 0x1F636C1B, 0x0E12B4C2, 0x02E1329E,
    0xAF664FD1, 0xCAD18115, 0x6B2395E0, 0x333E92E1, 0x3B240B62, 0xEEBEB922,
    0x85B2A20E, 0xE6BA0D99, 0xDE720C8C, 0x2DA2F728, 0xD0127845, 0x95B794FD,
    0x647D0862, 0xE7CCF5F0, 0x5449A36F, 0x877D48FA, 0xC39DFD27, 0xF33E8D1E,
    0x0A476341, 0x992EFF74, 0x3A6F6EAB, 0xF4F8FD37, 0xA812DC60, 0xA1EBDDF8,
    0x991BE14C, 0xDB6E6B0D, 0xC67B5510, 0x6D672C37, 0x2765D43B, 0xDCD0E804,
    0xF1290DC7, 0xCC00FFA3, 0xB5390F92, 0x690FED0B, 0x667B9FFB, 0xCEDB7D9C,
    0xA091CF0B, 0xD9155EA3, 0xBB132F88, 0x515BAD24, 0x7B9479BF, 0x763BD6EB,
    0x37392EB3, 0xCC115979, 0x8026E297, 0xF42E312D, 0x6842ADA7, 0xC66A2B3B,
    0x12754CCC, 0x782EF11C, 0x6A124237, 0xB79251E7, 0x06A1BBE6, 0x4BFB6350,
    0x1A6B1018, 0x11CAEDFA, 0x3D25BDD8, 0xE2E1C3C9, 0x44421659, 0x0A121386,
    0xD90CEC6E, 0xD5ABEA2A, 0x64AF674E, 0xDA86A85F, 0xBEBFE988, 0x64E4C3FE,
    0x9DBC8057, 0xF0F7C086, 0x60787BF8, 0x6003604D, 0xD1FD8346, 0xF6381FB0,
    0x7745AE04, 0xD736FCCC, 0x83426B33, 0xF01EAB71, 0xB0804187, 0x3C005E5F,
    0x77A057BE, 0xBDE8AE24, 0x55464299, 0xBF582E61, 0x4E58F48F, 0xF2DDFDA2,
    0xF474EF38, 0x8789BDC2, 0x5366F9C3, 0xC8B38E74, 0xB475F255, 0x46FCD9B9,
    0x7AEB2661, 0x8B1DDF84, 0x846A0E79, 0x915F95E2, 0x466E598E, 0x20B45770,
    0x8CD55591, 0xC902DE4C, 0xB90BACE1, 0xBB8205D0, 0x11A86248, 0x7574A99E,
    0xB77F19B6, 0xE0A9DC09, 0x662D09A1, 0xC4324633, 0xE85A1F02, 0x09F0BE8C,
    0x4A99A025, 0x1D6EFE10, 0x1AB93D1D, 0x0BA5A4DF, 0xA186F20F, 0x2868F169,
    0xDCB7DA83, 0x573906FE, 0xA1E2CE9B, 0x4FCD7F52, 0x50115E01, 0xA70683FA,
    0xA002B5C4, 0x0DE6D027, 0x9AF88C27, 0x773F8641, 0xC3604C06, 0x61A806B5,
    0xF0177A28, 0xC0F586E0, 0x006058AA, 0x30DC7D62, 0x11E69ED7, 0x2338EA63,
    0x53C2DD94, 0xC2C21634, 0xBBCBEE56, 0x90BCB6DE, 0xEBFC7DA1, 0xCE591D76,
    0x6F05E409, 0x4B7C0188, 0x39720A3D, 0x7C927C24, 0x86E3725F, 0x724D9DB9,
    0x1AC15BB4, 0xD39EB8FC, 0xED545578, 0x08FCA5B5, 0xD83D7CD3, 0x4DAD0FC4,
    0x1E50EF5E, 0xB161E6F8, 0xA28514D9, 0x6C51133C, 0x6FD5C7E7, 0x56E14EC4,
    0x362ABFCE, 0xDDC6C837, 0xD79A3234, 0x92638212, 0x670EFA8E, 0x406000E0,
    0x3A39CE37, 0xD3FAF5CF, 0xABC27737, 0x5AC52D1B, 0x5CB0679E, 0x4FA33742,
    0xD3822740, 0x99BC9BBE, 0xD5118E9D, 0xBF0F7315, 0xD62D1C7E, 0xC700C47B,
    0xB78C1B6B, 0x21A19045, 0xB26EB1BE, 0x6A366EB4, 0x5748AB2F, 0xBC946E79,
    0xC6A376D2, 0x6549C2C8, 0x530FF8EE, 0x468DDE7D, 0xD5730A1D, 0x4CD04DC6,
    0x2939BBDB, 0xA9BA4650, 0xAC9526E8, 0xBE5EE304, 0xA1FAD5F0, 0x6A2D519A,
    0x63EF8CE2, 0x9A86EE22, 0xC089C2B8, 0x43242EF6, 0xA51E03AA, 0x9CF2D0A4,
    0x83C061BA, 0x9BE96A4D, 0x8FE51550, 0xBA645BD6, 0x2826A2F9, 0xA73A3AE1,
    0x4BA99586, 0xEF5562E9, 0xC72FEFD3, 0xF752F7DA, 0x3F046F69, 0x77FA0A59,
    0x80E4A915, 0x87B08601, 0x9B09E6AD, 0x3B3EE593, 0xE990FD5A, 0x9E34D797,
    0x2CF0B7D9, 0x022B8B51, 0x96D5AC3A, 0x017DA67D, 0xD1CF3ED6, 0x7C7D2D28,
    0x1F9F25CF, 0xADF2B89B, 0x5AD6B472, 0x5A88F54C, 0xE029AC71, 0xE019A5E6,
    0x47B0ACFD, 0xED93FA9B, 0xE8D3C48D, 0x283B57CC, 0xF8D56629, 0x79132E28,
    0x785F0191, 0xED756055, 0xF7960E44, 0xE3D35E8C, 0x15056DD4, 0x88F46DBA,
    0x03A16125, 0x0564F0BD, 0xC3EB9E15, 0x3C9057A2, 0x97271AEC, 0xA93A072A,
    0x1B3F6D9B, 0x1E6321F5, 0xF59C66FB, 0x26DCF319, 0x7533D928, 0xB155FDF5,
    0x03563482, 0x8ABA3CBB, 0x28517711, 0xC20AD9F8, 0xABCC5167, 0xCCAD925F,
    0x4DE81751, 0x3830DC8E, 0x379D5862, 0x9320F991, 0xEA7A90C2, 0xFB3E7BCE,
    0x5121CE64, 0x774FBE32, 0xA8B6E37E, 0xC3293D46, 0x48DE5369, 0x6413E680,
    0xA2AE0810, 0xDD6DB224, 0x69852DFD, 0x09072166, 0xB39A460A, 0x6445C0DD,
    0x586CDECF, 0x1C20C8AE, 0x5BBEF7DD, 0x1B588D40, 0xCCD2017F, 0x6BB4E3BB,
    0xDDA26A7E, 0x3A59FF45, 0x3E350A44, 0xBCB4CDD5, 0x72EACEA8, 0xFA6484BB,
    0x8D6612AE, 0xBF3C6F47, 0xD29BE463, 0x542F5D9E, 0xAEC2771B, 0xF64E6370,
    0x740E0D8D, 0xE75B1357, 0xF8721671, 0xAF537D5D, 0x4040CB08, 0x4EB4E2CC,
    0x34D2466A, 0x0115AF84, 0xE1B00428, 0x95983A1D, 0x06B89FB4, 0xCE6EA048,
    0x6F3F3B82, 0x3520AB82, 0x011A1D4B, 0x277227F8, 0x611560B1, 0xE7933FDC,
    0xBB3A792B, 0x344525BD, 0xA08839E1, 0x51CE794B, 0x2F32C9B7, 0xA01FBAC9,
    0xE01CC87E, 0xBCC7D1F6, 0xCF0111C3, 0xA1E8AAC7, 0x1A908749, 0xD44FBD9A,
    0xD0DADECB, 0xD50ADA38, 0x0339C32A, 0xC6913667, 0x8DF9317C, 0xE0B12B4F,
    0xF79E59B7, 0x43F5BB3A, 0xF2D519FF, 0x27D9459C, 0xBF97222C, 0x15E6FC2A,
    0x0F91FC71, 0x9B941525, 0xFAE59361, 0xCEB69CEB, 0xC2A86459, 0x12BAA8D1,
    0xB6C1075E, 0xE3056A0C, 0x10D25065, 0xCB03A442, 0xE0EC6E0E, 0x1698DB3B,
    0x4C98A0BE, 0x3278E964, 0x9F1F9532, 0xE0D392DF, 0xD3A0342B, 0x8971F21E,
    0x1B0A7441, 0x4BA3348C, 0xC5BE7120, 0xC37632D8, 0xDF359F8D, 0x9B992F2E,
    0xE60B6F47, 0x0FE3F11D, 0xE54CDA54, 0x1EDAD891, 0xCE6279CF, 0xCD3E7E6F,
    0x1618B166, 0xFD2C1D05, 0x848FD2C5, 0xF6FB2299, 0xF523F357, 0xA6327623,
    0x93A83531, 0x56CCCD02, 0xACF08162, 0x5A75EBB5, 0x6E163697, 0x88D273CC,
    0xDE966292, 0x81B949D0, 0x4C50901B, 0x71C65614, 0xE6C6C7BD, 0x327A140A,
    0x45E1D006, 0xC3F27B9A, 0xC9AA53FD, 0x62A80F00, 0xBB25BFE2, 0x35BDD2F6,
    0x71126905, 0xB2040222, 0xB6CBCF7C, 0xCD769C2B, 0x53113EC0, 0x1640E3D3,
    0x38ABBD60, 0x2547ADF0, 0xBA38209C, 0xF746CE76, 0x77AFA1C5, 0x20756060,
    0x85CBFE4E, 0x8AE88DD8, 0x7AAAF9B0, 0x4CF9AA7E, 0x1948C25C, 0x02FB8A8C,
    0x01C36AE4, 0xD6EBE1F9, 0x90D4F869, 0xA65CDEA0, 0x3F09252D, 0xC208E69F,
    0xB74E6132, 0xCE77E25B, 0x578FDFE3, 0x3AC372E6,
};

/* Reports a damaged form or a bad argument under its condition text and
 * answers 801001. */
#define CRYPT_FAIL(text)                                                             \
    do {                                                                             \
        gen__log_report("INTERNAL", "(%s) at %s %d\n", (text), __FILE__, __LINE__);  \
        gen__err_sound();                                                            \
        return GEN_CRYPT_STATUS_ARG;                                                 \
    } while (0)

// The header area follows the four-character mode word and is filled with random bytes. Only its
// first CRYPT_HEADER_ENC_RAW bytes are enciphered, so the last 4 stay as plain random fill.
#define CRYPT_HEADER_RAW 76     /* header area of the raw form */
// In the hexadecimal form the header area is 38 bytes before conversion, which becomes 76
// characters of text. Only the first 32 bytes are enciphered; the other 6 are random fill.
#define CRYPT_HEADER_HEX 38     /* header area when the form is hexadecimal text */
// Both enciphered lengths are multiples of 8, as crypt_blocks requires. The decipher side always
// reads only the first CRYPT_HEADER_ENC_HEX bytes, whichever form it has.
#define CRYPT_HEADER_ENC_RAW 72 /* its enciphered blocks */
#define CRYPT_HEADER_ENC_HEX 32
// After every 80th character, counting the four mode-word characters, encipher writes a newline
// and crypt_unhex demands one.
#define CRYPT_HEX_LINE 80
// The chunk header stores the chunk length as seven decimal digits, so crypt_next_chunk never
// returns more than this.
#define CRYPT_MAX_CHUNK 9999999 /* a chunk's length is written in seven digits */

/* One parameter set: the lines of a chunk (and the size unit of a
 * random-size chunk), the modulus of the random fill of a chunk header and
 * the further number of the size estimate. */
struct crypt_params_struc {
    // In line mode this is the most newline-ended lines one chunk takes. In size mode it is
    // multiplied by a random factor from 24 to 49; for set 0 that gives chunks of 1536 to 3136
    // bytes.
    int lines;
    // Sizes the two random parts of a chunk header, r = round8(key[0] % modulus + 2) and u =
    // round8(key_length % modulus + key_length - 1). Encipher and decipher must compute them the
    // same way.
    int modulus;
    // Used only by crypt_raw_estimate, as part of the per-chunk allowance.
    int further;
};

// Indexed by mode & GEN_CRYPT_SET_MASK. Every caller checks the set against
// GEN_CRYPT_PARAMS_SETS_NUM before indexing.
static const crypt_params_struc crypt_params[GEN_CRYPT_PARAMS_SETS_NUM] = {
    {64, 7, 110}, {100, 11, 120}, {80, 13, 130}, {128, 17, 140}, {50, 5, 100},
};

/* The built-in fixed keys: header key and chunk-header key of each set. */
static const char *const crypt_builtin_keys[GEN_CRYPT_PARAMS_SETS_NUM][2] = {
    {"Corsane data file header, set 0.", "Chunk header key of set zero"},
    {"Corsane data file header, set 1.", "Chunk header key of set one"},
    {"Corsane data file header, set 2.", "Chunk header key of set two"},
    {"Corsane data file header, set 3.", "Chunk header key of set three"},
    {"Corsane data file header, set 4.", "Chunk header key of set four"},
};

// An override of a fixed key. set tells a stored key from an empty entry; len gives how many of
// bytes are in use.
struct crypt_key_struc {
    bool set;
    int len;
    unsigned char bytes[GEN_CRYPT_MAXKEYBYTES];
};

// Indexed [set][which], with which 0 for the header key and 1 for the chunk-header key. Static
// zeroing and gen__crypt_key_reset leave every set flag false, so gen__crypt_key_get falls back to
// the configuration or the built-in text.
static crypt_key_struc crypt_keys[GEN_CRYPT_PARAMS_SETS_NUM][2];

/* ---- the block function ---- */

static gen_crypt_state_struc crypt_std;
// For each set, the unkeyed starting states of the three roles: 0 header, 1 chunk header, 2 chunk.
// Fixed and per-chunk keys are then applied on top of these rather than on crypt_std, so the same
// key yields different states in different sets and roles.
static gen_crypt_state_struc crypt_init[GEN_CRYPT_PARAMS_SETS_NUM][3]; /* header, chunk header, chunk */
// Guards the one-time filling of both crypt_std and crypt_init; every accessor goes through it
// before reading either.
static std::once_flag crypt_once;

// The round function. It looks up the four bytes of x, high byte first, in the four boxes, then
// adds, XORs and adds the results. The unsigned additions wrap modulo 2^32.
static inline uint32_t crypt_f(const gen_crypt_state_struc *st, uint32_t x)
{
    return ((st->s[0][x >> 24] + st->s[1][(x >> 16) & 0xFF]) ^ st->s[2][(x >> 8) & 0xFF]) + st->s[3][x & 0xFF];
}

/* gen__crypt_block_encipher: one block in place, L and R its two halves. */
void gen__crypt_block_encipher(const gen_crypt_state_struc *st, uint32_t *l, uint32_t *r)
{
    uint32_t xl = *l, xr = *r;
    // Sixteen rounds use subkeys p[0] to p[15]. Each round XORs the left half with a subkey, mixes
    // f of it into the right half, and swaps the halves.
    for (int i = 0; i < 16; i++) {
        xl ^= st->p[i];
        xr ^= crypt_f(st, xl);
        std::swap(xl, xr);
    }
    // Undoes the last round's swap, so that p[16] and p[17] whiten the halves in the order
    // decipher expects.
    std::swap(xl, xr);
    xr ^= st->p[16];
    xl ^= st->p[17];
    *l = xl;
    *r = xr;
}

/* gen__crypt_block_decipher: the inverse of gen__crypt_block_encipher. */
void gen__crypt_block_decipher(const gen_crypt_state_struc *st, uint32_t *l, uint32_t *r)
{
    uint32_t xl = *l, xr = *r;
    // Runs the same round structure with the subkeys in reverse, p[17] down to p[2], and ends by
    // whitening with p[1] and p[0]. This undoes gen__crypt_block_encipher step for step with the
    // same state.
    for (int i = 17; i > 1; i--) {
        xl ^= st->p[i];
        xr ^= crypt_f(st, xl);
        std::swap(xl, xr);
    }
    std::swap(xl, xr);
    xr ^= st->p[1];
    xl ^= st->p[0];
    *l = xl;
    *r = xr;
}

/* gen__crypt_key_state
 *     Keys a state: the boxes and subkeys of init (NULL: the standard initial
 *     state), the subkeys XORed with the key repeated, then replaced, and
 *     the boxes after them, by enciphering a block that starts at zero.
 *     Returns 0 or 801001 for a key of no bytes. */
int gen__crypt_key_state(gen_crypt_state_struc *state, const gen_crypt_state_struc *init, const unsigned char *key,
                         int key_len)
{
    // A key of at least one byte is required because the key index below wraps modulo key_len.
    // crypt_init_states always passes a non-null init, so keying during the one-time fill never
    // reaches gen__crypt_std_state and its call_once.
    GEN_ASSERT(L_PTR(state) && L_PTR(key) && key_len > 0, GEN_CRYPT_STATUS_ARG);
    *state = init ? *init : *gen__crypt_std_state();
    int k = 0;
    // The key is read big-endian, four bytes per subkey, and repeats as needed. For example, a
    // 3-byte key a b c gives the words a b c a, then b c a b, and so on.
    for (int i = 0; i < 18; i++) {
        uint32_t w = 0;
        for (int j = 0; j < 4; j++) {
            w = (w << 8) | key[k];
            k = (k + 1) % key_len;
        }
        state->p[i] ^= w;
    }
    // The block starts at zero and is chained: each encipher uses the subkeys and boxes replaced
    // so far. The 18 subkeys take 9 calls and the boxes take 512 more, so every keying costs 521
    // block operations, and enciphering pays that once per chunk.
    uint32_t l = 0, r = 0;
    for (int i = 0; i < 18; i += 2) {
        gen__crypt_block_encipher(state, &l, &r);
        state->p[i] = l;
        state->p[i + 1] = r;
    }
    for (int b = 0; b < 4; b++)
        for (int i = 0; i < 256; i += 2) {
            gen__crypt_block_encipher(state, &l, &r);
            state->s[b][i] = l;
            state->s[b][i + 1] = r;
        }
    return E_OK;
}

/* The initial states of the parameter sets are the standard one keyed with
 * a text of the set and the role. */
static void crypt_init_states(void)
{
    // Fills the standard state straight from the table. Only after that can the role states be
    // keyed from it.
    for (int i = 0; i < 18; i++)
        crypt_std.p[i] = gen_crypt_pi_words[i];
    for (int b = 0; b < 4; b++)
        for (int i = 0; i < 256; i++)
            crypt_std.s[b][i] = gen_crypt_pi_words[18 + b * 256 + i];
    // Keys 5 sets × 3 roles = 15 states. Each uses a text built from the set and role numbers, and
    // n is snprintf's length without the terminator, so the terminator is not part of the key.
    for (int s = 0; s < GEN_CRYPT_PARAMS_SETS_NUM; s++)
        for (int role = 0; role < 3; role++) {
            char text[64];
            int n = std::snprintf(text, sizeof(text), "corsane parameter set %d, state %d", s, role);
            gen__crypt_key_state(&crypt_init[s][role], &crypt_std, (const unsigned char *)text, n);
        }
}

/* gen__crypt_std_state: the construction's standard initial state. */
const gen_crypt_state_struc *gen__crypt_std_state(void)
{
    // std::call_once runs crypt_init_states on the first call only. Concurrent first callers wait
    // for that fill, and later calls return at once.
    std::call_once(crypt_once, crypt_init_states);
    return &crypt_std;
}

// Does not check set or role itself; callers check the set first and pass only role 0, 1 or 2.
static const gen_crypt_state_struc *crypt_init_state(int set, int role)
{
    std::call_once(crypt_once, crypt_init_states);
    return &crypt_init[set][role];
}

/* Enciphers or deciphers len bytes (a multiple of 8) in place. */
static int crypt_blocks(const gen_crypt_state_struc *st, unsigned char *buf, int length, bool encipher)
{
    // A length not a multiple of 8 is reported and answers 801001 without touching the buffer.
    if (length % 8 != 0)
        CRYPT_FAIL("length % 8 == 0");
    // Each 8-byte block is handled on its own with no chaining. That is what lets the decipher
    // side decipher a header's first 32 bytes alone, or the 8, r and u parts of a chunk header one
    // by one.
    for (int i = 0; i < length; i += 8) {
        unsigned char *b = buf + i;
        // Bytes are read into the halves big-endian and written back the same way, so the form
        // does not depend on the host's byte order.
        uint32_t l = (uint32_t)b[0] << 24 | (uint32_t)b[1] << 16 | (uint32_t)b[2] << 8 | b[3];
        uint32_t r = (uint32_t)b[4] << 24 | (uint32_t)b[5] << 16 | (uint32_t)b[6] << 8 | b[7];
        if (encipher)
            gen__crypt_block_encipher(st, &l, &r);
        else
            gen__crypt_block_decipher(st, &l, &r);
        b[0] = (unsigned char)(l >> 24), b[1] = (unsigned char)(l >> 16), b[2] = (unsigned char)(l >> 8);
        b[3] = (unsigned char)l;
        b[4] = (unsigned char)(r >> 24), b[5] = (unsigned char)(r >> 16), b[6] = (unsigned char)(r >> 8);
        b[7] = (unsigned char)r;
    }
    return E_OK;
}

/* ---- keys and random numbers ---- */

/* One process-wide generator, seeded from the system's random device. */
static std::mt19937 &crypt_rng(void)
{
    // The function-local static is built once, on the first call. Eight 32-bit values from
    // std::random_device seed it through std::seed_seq.
    static std::mt19937 rng([] {
        std::random_device rd;
        std::seed_seq seq{rd(), rd(), rd(), rd(), rd(), rd(), rd(), rd()};
        return std::mt19937(seq);
    }());
    return rng;
}

/* A random number from 0 to n. */
static int crypt_rand(int n)
{
    // Both ends are inclusive: crypt_rand(255) gives 0 to 255 and crypt_rand(25) gives 0 to 25.
    return std::uniform_int_distribution<int>(0, n)(crypt_rng());
}

static void crypt_random_bytes(unsigned char *buf, int n)
{
    // Each byte is one draw from 0 to 255.
    for (int i = 0; i < n; i++)
        buf[i] = (unsigned char)crypt_rand(255);
}

/* gen__crypt_key_set
 *     Puts a fixed key of a set in place of the one in force (which 0 the
 *     header key, 1 the chunk-header key). Returns 0 or 801001. */
int gen__crypt_key_set(int set, int which, const unsigned char *key, int key_len)
{
    // Rejects a set outside the table and any role other than 0 or 1.
    GEN_ASSERT(set >= 0 && set < GEN_CRYPT_PARAMS_SETS_NUM && (which == 0 || which == 1), GEN_CRYPT_STATUS_ARG);
    // The key must fit the fixed buffer of GEN_CRYPT_MAXKEYBYTES; an empty key is refused because
    // gen__crypt_key_state would refuse it too.
    GEN_ASSERT(L_PTR(key) && key_len > 0 && key_len <= GEN_CRYPT_MAXKEYBYTES, GEN_CRYPT_STATUS_ARG);
    crypt_key_struc *k = &crypt_keys[set][which];
    k->set = true;
    k->len = key_len;
    // The bytes are copied in, so the caller's buffer may change afterwards. The override takes
    // precedence until gen__crypt_key_reset.
    std::memcpy(k->bytes, key, (size_t)key_len);
    return E_OK;
}

/* gen__crypt_key_reset: the fixed keys go back to the configured or
 * built-in values. */
int gen__crypt_key_reset(void)
{
    // Zeroing clears every set flag, so the configuration or built-in keys are in force again.
    std::memset(crypt_keys, 0, sizeof(crypt_keys));
    return E_OK;
}

// Accepts both cases of hex letters and answers -1 for anything else. crypt_unhex rejects
// lowercase before calling it.
static int crypt_hex_digit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

/* gen__crypt_key_get
 *     The fixed key of a set in force (a buffer of GEN_CRYPT_MAXKEYBYTES):
 *     one set by gen__crypt_key_set, else the configuration parameter
 *     "gen_crypt_key_<set>_<which>" (hexadecimal text) when registered,
 *     else the built-in value. Returns 0 or 801001. */
int gen__crypt_key_get(int set, int which, unsigned char *key, int *key_len_p)
{
    GEN_ASSERT(set >= 0 && set < GEN_CRYPT_PARAMS_SETS_NUM && (which == 0 || which == 1), GEN_CRYPT_STATUS_ARG);
    GEN_ASSERT(L_PTR(key) && L_PTR(key_len_p), GEN_CRYPT_STATUS_ARG);
    const crypt_key_struc *k = &crypt_keys[set][which];
    // An override from gen__crypt_key_set comes first, before the configuration and the built-in
    // text are consulted.
    if (k->set) {
        std::memcpy(key, k->bytes, (size_t)k->len);
        *key_len_p = k->len;
        return E_OK;
    }
    char name[64];
    // For example, set 2 with which 1 looks up "gen_crypt_key_2_1".
    std::snprintf(name, sizeof(name), "gen_crypt_key_%d_%d", set, which);
    if (gen__cfg_find(name) >= 0) {
        const char *text = NULL;
        bool found = false;
        if (gen__cfg_get(name, &text, &found) == E_OK && found && L_PTR(text)) {
            size_t n = std::strlen(text);
            // The value must have an even number of hex digits, at least 2, and no more than two
            // per key byte. For example, "0aFF" gives the two bytes 0x0A and 0xFF with length 2.
            bool ok = n >= 2 && n % 2 == 0 && n / 2 <= GEN_CRYPT_MAXKEYBYTES;
            for (size_t i = 0; ok && i < n; i++)
                ok = crypt_hex_digit(text[i]) >= 0;
            if (ok) {
                for (size_t i = 0; i < n / 2; i++)
                    key[i] = (unsigned char)(crypt_hex_digit(text[2 * i]) * 16 + crypt_hex_digit(text[2 * i + 1]));
                *key_len_p = (int)(n / 2);
                return E_OK;
            }
            // An invalid value is warned about and replaced by the built-in key. A parameter that
            // is registered but yields no value falls through silently.
            gen__log_report("WARNING", "Illegal value of %s: the built-in key is used", name);
        }
    }
    // The built-in text's bytes are the key, without its terminator.
    const char *b = crypt_builtin_keys[set][which];
    *key_len_p = (int)std::strlen(b);
    std::memcpy(key, b, (size_t)*key_len_p);
    return E_OK;
}

/* The keyed header and chunk-header states of a set. */
static int crypt_fixed_states(int set, gen_crypt_state_struc *hdr, gen_crypt_state_struc *chdr)
{
    // The same buffer serves both keys in turn; each is fully used by gen__crypt_key_state before
    // the next get overwrites it.
    unsigned char key[GEN_CRYPT_MAXKEYBYTES];
    int key_len = 0;
    GEN_RAISE(gen__crypt_key_get(set, 0, key, &key_len));
    // The header state is keyed on top of the set's role-0 state, and the chunk-header state on
    // top of role 1.
    GEN_RAISE(gen__crypt_key_state(hdr, crypt_init_state(set, 0), key, key_len));
    GEN_RAISE(gen__crypt_key_get(set, 1, key, &key_len));
    GEN_RAISE(gen__crypt_key_state(chdr, crypt_init_state(set, 1), key, key_len));
    return E_OK;
}

// Rounds up to a multiple of 8: 0 gives 0, 13 gives 16, 16 gives 16.
static int round8(int n)
{
    return (n + 7) / 8 * 8;
}

/* ---- sizes and fillers ---- */

static long long crypt_raw_estimate(const crypt_params_struc *prm, int src_len)
{
    // Allows further + modulus + 88 bytes for every assumed chunk, with one chunk per 2 × lines
    // bytes plus one. For set 0 and 10,000 bytes: per chunk 205, chunks 10000 / 2 / 64 + 1 = 79,
    // so the estimate is 10000 + 16195 = 26195.
    long long per_chunk = prm->further + prm->modulus + 88;
    long long chunks = (long long)src_len / 2 / prm->lines + 1;
    return (long long)src_len + per_chunk * chunks;
}

/* gen__crypt_size
 *     An upper bound of the enciphered length of src_len bytes under a mode
 *     word. Returns 0 or 801001. */
int gen__crypt_size(int mode, int src_len, int *size_p)
{
    int set = mode & GEN_CRYPT_SET_MASK;
    GEN_ASSERT(set >= 0 && set < GEN_CRYPT_PARAMS_SETS_NUM, GEN_CRYPT_STATUS_ARG);
    GEN_ASSERT(src_len >= 0 && L_PTR(size_p), GEN_CRYPT_STATUS_ARG);
    long long sum = crypt_raw_estimate(&crypt_params[set], src_len);
    // The raw bound adds 2128 for the mode word and header area. The hexadecimal bound doubles the
    // sum, adds one newline per 80 characters and one more byte; with a sum of 26195 that gives
    // 28323 raw.
    long long size = (mode & GEN_CRYPT_HEX) ? 2 * sum + 2 * sum / CRYPT_HEX_LINE + 2129 : sum + 2128;
    // The bound is computed in long long and checked before narrowing, so a large src_len fails
    // with 801001 instead of wrapping.
    GEN_ASSERT(size <= INT32_MAX, GEN_CRYPT_STATUS_ARG);
    *size_p = (int)size;
    return E_OK;
}

/* gen__crypt_filler_len
 *     The length of the filler that brings a text of n bytes to 2048: 2048 - n
 *     when that is more than 10, else 0. Returns 0 or 801001. */
int gen__crypt_filler_len(int n, int *len_p)
{
    GEN_ASSERT(L_PTR(len_p), GEN_CRYPT_STATUS_ARG);
    *len_p = 2048 - n > 10 ? 2048 - n : 0;
    return E_OK;
}

/* gen__crypt_filler
 *     len random capital letters and a terminator into buf (len + 1 bytes).
 *     Returns 0 or 801001 for a length not above 0. */
int gen__crypt_filler(int len, char *buf)
{
    int filler_length = len;
    GEN_ASSERT(L_PTR(buf), GEN_CRYPT_STATUS_ARG);
    // A length of 0 or less is reported and answers 801001, before anything is written to buf.
    if (!(filler_length > 0))
        CRYPT_FAIL("filler_length > 0");
    // Each character is 'A' plus a draw from 0 to 25, so A to Z.
    for (int i = 0; i < len; i++)
        buf[i] = (char)('A' + crypt_rand(25));
    buf[len] = '\0';
    return E_OK;
}

/* ---- enciphering ---- */

/* The length of the next chunk at pos: a random size, or up to the set's
 * number of lines; never more than a chunk header can record. */
static int crypt_next_chunk(const crypt_params_struc *prm, bool by_size, const unsigned char *src, int pos,
                            int src_len)
{
    int rest = src_len - pos;
    int len = 0;
    if (by_size) {
        // Size mode ignores the content. The factor is 24 plus 0 to 9 plus 0, 8 or 16, which gives
        // 24 to 49 units of lines.
        len = (crypt_rand(9) + 8 * crypt_rand(2) + 24) * prm->lines;
    } else {
        int lines = 0;
        const unsigned char *p = src + pos, *end = src + src_len;
        // Line mode takes up to prm->lines lines, each through its newline. A last line without a
        // newline runs to the end of the data.
        while (p < end && lines < prm->lines) {
            const unsigned char *nl = (const unsigned char *)std::memchr(p, '\n', (size_t)(end - p));
            p = nl ? nl + 1 : end;
            lines++;
            // Stops counting once the chunk reaches the seven-digit limit, so that one long line
            // cannot run past it.
            if (p - (src + pos) >= CRYPT_MAX_CHUNK)
                break;
        }
        len = (int)(p - (src + pos));
    }
    // The loop only calls this while pos < src_len, and each mode yields at least one byte, so
    // every chunk is at least 1 byte long and the chunk loop always advances.
    return std::min({len, rest, CRYPT_MAX_CHUNK});
}

/* Writes the raw form of src into out (room out_alloc) and gives its
 * length. */
static int crypt_encrypt_raw(int mode, const unsigned char *src, int src_len, int out_alloc, unsigned char *out,
                             int *out_len_p)
{
    const int set = mode & GEN_CRYPT_SET_MASK;
    const crypt_params_struc *prm = &crypt_params[set];
    const bool hex = (mode & GEN_CRYPT_HEX) != 0;
    // The three keyed states live on the heap for the duration of the call and are zeroed before
    // being freed, whichever way the loop ends.
    gen_crypt_state_struc *st = (gen_crypt_state_struc *)GEN_MALLOC(3 * sizeof(gen_crypt_state_struc));
    if (!L_PTR(st))
        CRYPT_FAIL("L_PTR(encr_block)");
    gen_crypt_state_struc *hdr = &st[0], *chdr = &st[1], *chunk = &st[2];
    int status = crypt_fixed_states(set, hdr, chdr);
    long long total_length = 0;
    const long long encr_buffer_alloc = out_alloc;
    // Reports the same way CRYPT_FAIL does, but returns a status instead of returning from the
    // function, so the states are still zeroed and freed.
    auto fail = [&](const char *text) {
        gen__log_report("INTERNAL", "(%s) at %s %d\n", text, __FILE__, __LINE__);
        gen__err_sound();
        return GEN_CRYPT_STATUS_ARG;
    };
    if (status == E_OK) {
        /* The mode word and the header area. */
        const int header_length = hex ? CRYPT_HEADER_HEX : CRYPT_HEADER_RAW;
        if (!((total_length + 4 + header_length) <= encr_buffer_alloc)) {
            status = fail("(total_length + header_length) <= encr_buffer_alloc");
        } else {
            char word[8];
            // The low 16 bits of the mode as four uppercase hex digits; for example, 0x0103
            // becomes "0103". crypt_parse_num accepts only digits and capitals, which matches
            // %04X.
            std::snprintf(word, sizeof(word), "%04X", mode & 0xFFFF);
            std::memcpy(out, word, 4);
            total_length = 4;
            unsigned char *h = out + total_length;
            // The whole area is first filled at random; the header text then overwrites its start.
            crypt_random_bytes(h, header_length);
            // The header records a length padded by a random 1 to 10,000, capped at eight digits.
            // Decipher checks only that it is 1 to 8 digits followed by the version.
            long long number = (long long)src_len + 1 + crypt_rand(9999);
            char text[40];
            // For example, 100 bytes with a draw of 5 gives " 106 " then the version and a space.
            // The text must fit in the enciphered part, 32 or 72 bytes.
            int n = std::snprintf(text, sizeof(text), " %lld %s ", std::min(number, 99999999LL), GEN_CRYPT_VERSION);
            std::memcpy(h, text, (size_t)n);
            status = crypt_blocks(hdr, h, hex ? CRYPT_HEADER_ENC_HEX : CRYPT_HEADER_ENC_RAW, true);
            total_length += header_length;
        }
    }
    int pos = 0;
    while (status == E_OK && pos < src_len) {
        // Each chunk gets its own random key, so no two chunks share a chunk state.
        int len = crypt_next_chunk(prm, (mode & GEN_CRYPT_BY_SIZE) != 0, src, pos, src_len);
        unsigned char key[GEN_CRYPT_MAXKEYBYTES];
        int key_length = GEN_CRYPT_MINKEYBYTES + crypt_rand(GEN_CRYPT_MAXKEYBYTES - GEN_CRYPT_MINKEYBYTES);
        crypt_random_bytes(key, key_length);
        // With set 0 (modulus 7), key[0] = 200 and a 20-byte key: r = round8(200 % 7 + 2) =
        // round8(6) = 8, u = round8(20 % 7 + 19) = round8(25) = 32, so the block is 48 bytes.
        int r = round8(key[0] % prm->modulus + 2);
        int u = round8(key_length % prm->modulus + key_length - 1);
        int block_length = 8 + r + u;
        if (!((total_length + block_length) <= encr_buffer_alloc)) {
            status = fail("(total_length + block_length) <= encr_buffer_alloc");
            break;
        }
        unsigned char *b = out + total_length;
        // The first 8 key bytes lead the chunk header. The decipher side deciphers this block
        // first to learn key[0], and hence r, before it reads anything else.
        std::memcpy(b, key, 8);
        crypt_random_bytes(b + 8, r + u);
        char digits[16];
        std::snprintf(digits, sizeof(digits), "%02d", key_length);
        // The key length sits as two decimal digits in the last two bytes of the r part; r is at
        // least 8, so the digits always fit.
        std::memcpy(b + 8 + r - 2, digits, 2);
        // The rest of the key ends just before the length digits. Since u ≥ key_length - 1 =
        // (key_length - 8) + 7, both fit in u without overlapping.
        std::memcpy(b + 8 + r + u - 7 - (key_length - 8), key + 8, (size_t)(key_length - 8));
        std::snprintf(digits, sizeof(digits), "%07d", len);
        std::memcpy(b + 8 + r + u - 7, digits, 7);
        // The whole chunk header is enciphered with the chunk-header state. Because 8, r and u are
        // each multiples of 8, decipher can undo the three parts one at a time.
        status = crypt_blocks(chdr, b, block_length, true);
        if (status != E_OK)
            break;
        total_length += block_length;
        // The chunk is padded to whole blocks with random bytes; only the exact length is
        // recorded.
        int padded = round8(len);
        if (!((total_length + padded) <= encr_buffer_alloc)) {
            status = fail("(total_length + block_length) <= encr_buffer_alloc");
            break;
        }
        // The chunk state is keyed on the role-2 state with this chunk's key.
        status = gen__crypt_key_state(chunk, crypt_init_state(set, 2), key, key_length);
        if (status != E_OK)
            break;
        unsigned char *d = out + total_length;
        std::memcpy(d, src + pos, (size_t)len);
        crypt_random_bytes(d + len, padded - len);
        status = crypt_blocks(chunk, d, padded, true);
        total_length += padded;
        pos += len;
    }
    std::memset(st, 0, 3 * sizeof(gen_crypt_state_struc));
    GEN_FREE(st);
    // On failure *out_len_p is left as the caller set it.
    if (status != E_OK)
        return status;
    *out_len_p = (int)total_length;
    return E_OK;
}

// Uppercase only, as crypt_unhex rejects lowercase.
static const char crypt_hex_chars[] = "0123456789ABCDEF";

/* gen__crypt_encrypt
 *     Writes the enciphered form of src under a mode word into dst (room
 *     dst_alloc) and gives its length. Returns 0, 801001 (bad set, too
 *     little room) or 801002. */
int gen__crypt_encrypt(int mode, const void *src, int src_len, int dst_alloc, void *dst, int *dst_len_p)
{
    int param_set = mode & GEN_CRYPT_SET_MASK;
    // The set is checked before anything else, so the raw path and crypt_raw_estimate can index
    // crypt_params directly.
    if (!(param_set >= 0 && param_set < GEN_CRYPT_PARAMS_SETS_NUM))
        CRYPT_FAIL("param_set >= 0 && param_set < PARAMS_SETS_NUM");
    GEN_ASSERT(L_PTR(dst) && L_PTR(dst_len_p) && src_len >= 0 && dst_alloc >= 0 && (src_len == 0 || L_PTR(src)),
               GEN_CRYPT_STATUS_ARG);
    *dst_len_p = 0;
    // The raw form is written straight into dst; the hexadecimal form needs a temporary raw copy
    // first.
    if (!(mode & GEN_CRYPT_HEX))
        return crypt_encrypt_raw(mode, (const unsigned char *)src, src_len, dst_alloc, (unsigned char *)dst,
                                 dst_len_p);

    /* The hexadecimal form: the raw form first, then as text. */
    long long raw_alloc = crypt_raw_estimate(&crypt_params[param_set], src_len) + 2128;
    GEN_ASSERT(raw_alloc <= INT32_MAX, GEN_CRYPT_STATUS_ARG);
    unsigned char *encr_buffer_temp = (unsigned char *)GEN_MALLOC(raw_alloc);
    if (!L_PTR(encr_buffer_temp)) {
        gen__log_report("INTERNAL", "(L_PTR(encr_buffer_temp)) at %s %d\n", __FILE__, __LINE__);
        return GEN_CRYPT_STATUS_ALLOC;
    }
    int raw_len = 0;
    int status = crypt_encrypt_raw(mode, (const unsigned char *)src, src_len, (int)raw_alloc, encr_buffer_temp,
                                   &raw_len);
    if (status == E_OK) {
        // The mode word's four characters are copied as they are; every later byte becomes two
        // characters. Newlines number chars / 80, so the check is exact. For example, raw_len 1004
        // gives 2004 characters plus 25 newlines, 2029 bytes.
        long long chars = 4 + 2LL * (raw_len - 4);
        long long approx_format_length = chars + chars / CRYPT_HEX_LINE;
        if (!(approx_format_length <= dst_alloc)) {
            gen__log_report("INTERNAL", "(approx_format_length < encr_buffer_alloc) at %s %d\n", __FILE__, __LINE__);
            status = GEN_CRYPT_STATUS_ARG;
        } else {
            char *o = (char *)dst;
            long long col = 0, n = 0;
            auto put = [&](char c) {
                o[n++] = c;
                // A newline follows every 80th character, including the very last one when the
                // count is a multiple of 80.
                if (++col == CRYPT_HEX_LINE) {
                    o[n++] = '\n';
                    col = 0;
                }
            };
            for (int i = 0; i < 4; i++)
                put((char)encr_buffer_temp[i]);
            // The high nibble is written first.
            for (int i = 4; i < raw_len; i++) {
                put(crypt_hex_chars[encr_buffer_temp[i] >> 4]);
                put(crypt_hex_chars[encr_buffer_temp[i] & 0xF]);
            }
            *dst_len_p = (int)n;
        }
    } else {
        GEN_TRACE();
    }
    GEN_FREE(encr_buffer_temp);
    return status;
}

/* ---- deciphering ---- */

/* Reads n characters as a number of a base (16: digits and capitals A to F;
 * 10: digits only). */
static int crypt_parse_num(const char *text, int n, int base, long long *val_p)
{
    // Digits above the base are refused, as are lowercase letters and any other character; each
    // answers 801001. At most seven digits are read, so the value stays well within long long.
    long long v = 0;
    for (int i = 0; i < n; i++) {
        char c = text[i];
        int d = -1;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        if (d < 0)
            CRYPT_FAIL("mult1 != mult1");
        if (d >= base)
            CRYPT_FAIL("mult2 == 16");
        v = v * base + d;
    }
    *val_p = v;
    return E_OK;
}

/* Turns the hexadecimal text after the mode word back into bytes (the
 * mode word is copied as it stands); a newline must follow every 80th
 * character. */
static int crypt_unhex(const char *src, int src_len, unsigned char *out, int *out_len_p)
{
    int n = 0;
    int col = 0;
    const char *in_pos = src, *end = src + src_len;
    /* The next character: 0, 1 at the end of the text, 2 for a missing newline. */
    auto next = [&](char *c) -> int {
        if (in_pos >= end)
            return 1;
        *c = *in_pos++;
        if (++col == CRYPT_HEX_LINE) {
            col = 0;
            // After the 80th character of a line the next character must be a newline. A text that
            // ends exactly after it without one fails, which matches the encipher side writing a
            // newline there.
            if (in_pos >= end || *in_pos++ != '\n')
                return 2;
        }
        return 0;
    };
    auto fail_text = [](int r) { return r == 1 ? "encr_buf_pos < encr_buffer_length" : "*in_pos++ == '\\n'"; };
    char c1 = 0, c2 = 0;
    int r = 0;
    // The four mode-word characters are copied as they are, without conversion.
    for (int i = 0; i < 4; i++) {
        if ((r = next(&c1)) != 0)
            CRYPT_FAIL(fail_text(r));
        out[n++] = (unsigned char)c1;
    }
    // Characters are taken in pairs, so an odd count after the mode word fails when the second
    // character is missing.
    while (in_pos < end) {
        if ((r = next(&c1)) == 1)
            CRYPT_FAIL(fail_text(r));
        // Lowercase is refused here even though crypt_hex_digit accepts it.
        int d1 = (c1 >= 'a' && c1 <= 'f') ? -1 : crypt_hex_digit(c1);
        if (d1 < 0)
            CRYPT_FAIL("c1 != c1");
        // A missing newline is reported after the digit check; either way the text is refused.
        if (r == 2)
            CRYPT_FAIL(fail_text(r));
        if ((r = next(&c2)) == 1)
            CRYPT_FAIL(fail_text(r));
        int d2 = (c2 >= 'a' && c2 <= 'f') ? -1 : crypt_hex_digit(c2);
        if (d2 < 0)
            CRYPT_FAIL("c2 != c2");
        if (r == 2)
            CRYPT_FAIL(fail_text(r));
        // The output is at most 4 + (src_len - 4) / 2 bytes, within the src_len / 2 + 8 the caller
        // allocates.
        out[n++] = (unsigned char)(d1 * 16 + d2);
    }
    *out_len_p = n;
    return E_OK;
}

/* Deciphers a raw form into dst. */
static int crypt_decrypt_raw(const unsigned char *in, int encr_buffer_length, int dst_alloc, unsigned char *dst,
                             int *dst_len_p)
{
    long long mode = 0;
    if (encr_buffer_length < 4)
        CRYPT_FAIL("encr_buf_pos < encr_buffer_length");
    // The mode is taken from the data itself: parameter set, hex flag and header size all come
    // from these four characters.
    GEN_RAISE(crypt_parse_num((const char *)in, 4, 16, &mode));
    int param_set = (int)(mode & GEN_CRYPT_SET_MASK);
    if (!(param_set >= 0 && param_set < GEN_CRYPT_PARAMS_SETS_NUM))
        CRYPT_FAIL("param_set >= 0 && param_set < PARAMS_SETS_NUM");
    const crypt_params_struc *prm = &crypt_params[param_set];
    const bool hex = (mode & GEN_CRYPT_HEX) != 0;
    // For the hexadecimal form this buffer is already converted back to bytes, but its header area
    // keeps the 38-byte hex layout.
    const int header_length = hex ? CRYPT_HEADER_HEX : CRYPT_HEADER_RAW;
    int encr_buf_pos = 4;
    if (!(encr_buf_pos + header_length <= encr_buffer_length))
        CRYPT_FAIL("encr_buf_pos < encr_buffer_length");

    gen_crypt_state_struc *st = (gen_crypt_state_struc *)GEN_MALLOC(3 * sizeof(gen_crypt_state_struc));
    if (!L_PTR(st)) {
        gen__log_report("INTERNAL", "(L_PTR(encr_block)) at %s %d\n", __FILE__, __LINE__);
        return GEN_CRYPT_STATUS_ALLOC;
    }
    unsigned char *work = NULL;
    gen_crypt_state_struc *hdr = &st[0], *chdr = &st[1], *chunk = &st[2];
    int status = crypt_fixed_states(param_set, hdr, chdr);
    const char *fail_text = NULL;
    long long total_length = 0;
    const long long decr_buffer_alloc = dst_alloc;
    if (status == E_OK) {
        /* The header: " <number> 01.00 " in its first blocks. */
        unsigned char h[CRYPT_HEADER_ENC_HEX + 1];
        // Only the first 32 bytes are deciphered, even in the raw form. Blocks are independent, so
        // this prefix deciphers alone.
        std::memcpy(h, in + encr_buf_pos, CRYPT_HEADER_ENC_HEX);
        status = crypt_blocks(hdr, h, CRYPT_HEADER_ENC_HEX, false);
        h[CRYPT_HEADER_ENC_HEX] = '\0';
        if (status == E_OK) {
            // The header must read: a space, 1 to 8 digits (so i from 2 to 9), a space, the
            // version, a space. For " 106 V " i ends at 4.
            int i = 1;
            while (i < CRYPT_HEADER_ENC_HEX && h[i] >= '0' && h[i] <= '9')
                i++;
            const size_t vlen = std::strlen(GEN_CRYPT_VERSION);
            if (h[0] != ' ' || !(i > 1 && i < 10) || h[i] != ' ')
                fail_text = "i > 1 && i < 10";
            else if (std::memcmp(h + i + 1, GEN_CRYPT_VERSION, vlen) != 0 || h[i + 1 + vlen] != ' ')
                fail_text = "!strcmp(version, CRYPT_VERSION)";
        }
        // Skips the whole area, including the random fill after the enciphered part.
        encr_buf_pos += header_length;
    }
    // The scratch buffer holds one part of a chunk header at a time: the first block, then r
    // bytes, then u bytes.
    work = status == E_OK && !fail_text ? (unsigned char *)GEN_MALLOC(8 + 2 * (GEN_CRYPT_MAXKEYBYTES + 64)) : NULL;
    if (status == E_OK && !fail_text && !L_PTR(work)) {
        gen__log_report("INTERNAL", "(L_PTR(encr_block)) at %s %d\n", __FILE__, __LINE__);
        status = GEN_CRYPT_STATUS_ALLOC;
    }
    while (status == E_OK && !fail_text && encr_buf_pos < encr_buffer_length) {
        unsigned char key[GEN_CRYPT_MAXKEYBYTES];
        if (encr_buf_pos + 8 > encr_buffer_length) {
            fail_text = "encr_buf_pos < encr_buffer_length";
            break;
        }
        // The first block is deciphered alone to get key[0], from which r follows by the same
        // formula as on the encipher side.
        std::memcpy(work, in + encr_buf_pos, 8);
        if ((status = crypt_blocks(chdr, work, 8, false)) != E_OK)
            break;
        encr_buf_pos += 8;
        std::memcpy(key, work, 8);
        int r = round8(key[0] % prm->modulus + 2);
        if (encr_buf_pos + r > encr_buffer_length) {
            fail_text = "encr_buf_pos < encr_buffer_length";
            break;
        }
        std::memcpy(work, in + encr_buf_pos, (size_t)r);
        if ((status = crypt_blocks(chdr, work, r, false)) != E_OK)
            break;
        encr_buf_pos += r;
        long long key_length = 0;
        // The key length is the last two characters of the r part, in decimal only.
        if ((status = crypt_parse_num((const char *)work + r - 2, 2, 10, &key_length)) != E_OK)
            break;
        // The range check comes before u is computed and the key tail copied, so a damaged length
        // cannot overrun key.
        if (!(key_length >= GEN_CRYPT_MINKEYBYTES && key_length <= GEN_CRYPT_MAXKEYBYTES)) {
            fail_text = "key_length >= MINKEYBYTES && key_length <= MAXKEYBYTES";
            break;
        }
        // u follows from the key length by the encipher side's formula, so the tail and the seven
        // length digits are found at the same offsets.
        int u = round8((int)(key_length % prm->modulus + key_length - 1));
        if (encr_buf_pos + u > encr_buffer_length) {
            fail_text = "encr_buf_pos < encr_buffer_length";
            break;
        }
        std::memcpy(work, in + encr_buf_pos, (size_t)u);
        if ((status = crypt_blocks(chdr, work, u, false)) != E_OK)
            break;
        encr_buf_pos += u;
        std::memcpy(key + 8, work + u - 7 - (key_length - 8), (size_t)(key_length - 8));
        long long plain = 0;
        // The chunk's exact plain length is the last seven characters of the u part.
        if ((status = crypt_parse_num((const char *)work + u - 7, 7, 10, &plain)) != E_OK)
            break;
        int exact_block_size = (int)plain;
        int padded = round8(exact_block_size);
        if (encr_buf_pos + padded > encr_buffer_length) {
            fail_text = "encr_buf_pos < encr_buffer_length";
            break;
        }
        // Room is checked for the padded length because whole blocks are deciphered into dst. A
        // last chunk of 13 bytes needs 16, so dst_alloc must allow up to 7 bytes beyond the plain
        // length.
        if (!((total_length + padded) <= decr_buffer_alloc)) {
            fail_text = "(total_length + exact_block_size) <= decr_buffer_alloc";
            break;
        }
        if ((status = gen__crypt_key_state(chunk, crypt_init_state(param_set, 2), key, (int)key_length)) != E_OK)
            break;
        unsigned char *d = dst + total_length;
        std::memcpy(d, in + encr_buf_pos, (size_t)padded);
        if ((status = crypt_blocks(chunk, d, padded, false)) != E_OK)
            break;
        encr_buf_pos += padded;
        // The position advances by the exact length only, so the next chunk overwrites this one's
        // deciphered padding.
        total_length += exact_block_size;
    }
    if (status == E_OK && !fail_text && !(encr_buf_pos <= encr_buffer_length))
        fail_text = "encr_buf_pos <= encr_buffer_length";
    // The keyed states are zeroed and freed on every path before any failure is reported.
    std::memset(st, 0, 3 * sizeof(gen_crypt_state_struc));
    GEN_FREE(st);
    if (work)
        GEN_FREE(work);
    // A damaged form is reported only now, after the buffers are freed, and answers 801001.
    if (fail_text)
        CRYPT_FAIL(fail_text);
    if (status != E_OK) {
        GEN_TRACE();
        return status;
    }
    *dst_len_p = (int)total_length;
    return E_OK;
}

/* gen__crypt_decrypt
 *     Deciphers the form in src (its own mode word; the first argument is
 *     not used) into dst (room dst_alloc) and gives the plain length. The
 *     header must name this format's version. Returns 0, 801001 (damaged
 *     form, wrong set, too little room) or 801002. */
int gen__crypt_decrypt(int mode, const void *src, int src_len, int dst_alloc, void *dst, int *dst_len_p)
{
    (void)mode;
    GEN_ASSERT(L_PTR(src) && L_PTR(dst) && L_PTR(dst_len_p) && src_len >= 0 && dst_alloc >= 0,
               GEN_CRYPT_STATUS_ARG);
    *dst_len_p = 0;
    // Both forms begin with the four mode characters as plain text, so this one parse decides
    // which path to take; the caller's mode argument plays no part.
    long long word = 0;
    if (src_len < 4)
        CRYPT_FAIL("encr_buf_pos < encr_buffer_length");
    GEN_RAISE(crypt_parse_num((const char *)src, 4, 16, &word));
    if (!(word & GEN_CRYPT_HEX)) {
        GEN_RAISE(crypt_decrypt_raw((const unsigned char *)src, src_len, dst_alloc, (unsigned char *)dst, dst_len_p));
        return E_OK;
    }
    // Sized for the unhexed output of crypt_unhex: at most src_len / 2 + 2 bytes.
    unsigned char *encr_buffer_temp = (unsigned char *)GEN_MALLOC(src_len / 2 + 8);
    if (!L_PTR(encr_buffer_temp)) {
        gen__log_report("INTERNAL", "(L_PTR(encr_buffer_temp)) at %s %d\n", __FILE__, __LINE__);
        return GEN_CRYPT_STATUS_ALLOC;
    }
    int raw_len = 0;
    int status = crypt_unhex((const char *)src, src_len, encr_buffer_temp, &raw_len);
    if (status == E_OK)
        status = crypt_decrypt_raw(encr_buffer_temp, raw_len, dst_alloc, (unsigned char *)dst, dst_len_p);
    GEN_FREE(encr_buffer_temp);
    if (status != E_OK) {
        GEN_TRACE();
        return status;
    }
    return E_OK;
}
