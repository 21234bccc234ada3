#!/usr/bin/env python3
"""Writes the seed corpora fuzz/corpus/<target>/ (run from anywhere).

Each seed is a list of parts joined by the byte 0x1F, in the order the
target's header comment gives. The seeds stay small and readable; the
fuzzers grow their own corpora from them.
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
SEP = b"\x1f"
# The form value of the site password of gate_sandbox.h as the editor
# posts it (scrambled and form-encoded).
PS = b"%9E%AEF%C3%E2a%2C5%04%AB%2D"


def seed(target, name, *parts):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    data = SEP.join(p if isinstance(p, bytes) else p.encode("latin-1") for p in parts)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def cgi(method, path, query, ctype="", length=None, cookie="", host="fuzz.test", body=b""):
    if length is None:
        length = str(len(body)) if body else "\x7f"
    return [method, path, query, ctype, length, cookie, host, "http://fuzz.test/",
            "Mozilla/5.0", "127.0.0.1", body]


# --- CGI layer ---------------------------------------------------------------
for name, parts in {
    "get_echo": cgi("GET", "/echo", "a=1&b=%41%42+c&type=text/plain", cookie="s=1; t=%20x"),
    "post_form": cgi("POST", "/post", "", "application/x-www-form-urlencoded",
                     body=b"name=J%C3%BCrgen&x=1&&y"),
    "post_binary": cgi("POST", "/echo", "", "application/octet-stream", body=b"\x00\x01\xff\r\n"),
    "short_body": cgi("POST", "/echo", "", "", "100", body=b"a=1"),
    "refused": cgi("POST", "/echo", "", "", "99999999999", body=b"a=1"),
    "bad_length": cgi("POST", "/echo", "", "", "-5", body=b"a=1"),
    "header_split": cgi("GET", "/echo", "type=text/html%0D%0ASet-Cookie:+x=1&c=%0d%0aX:1",
                        cookie="default=1"),
    "throw": cgi("GET", "/echo", "throw=boom"),
    "no_env": ["\x7f", "\x7f", "\x7f"],
}.items():
    seed("cgi_request_fuzz", name, *parts)

# --- placeholder matcher ------------------------------------------------------
seed("tag_param_replace_fuzz", "simple", "\x03", "#page", "a<#page=1>b<#PAGE=1>c<#page=\"2\">", "X", "Y")
seed("tag_param_replace_fuzz", "self_include", "\x03", "#page", "<#page=1>", "<#page=1><#page=1>")
seed("tag_param_replace_fuzz", "mutual", "\x01", "#p", "<#p=a>", "<#p=b>", "<#p=a>x")
seed("tag_param_replace_fuzz", "joining", "\x03", "#p", "<#p<#p=1>=2>", "")
seed("tag_param_replace_fuzz", "appending", "\x0b", "#p", "<#p=1><#p=2><#p=3>", "<#p=")
seed("tag_param_replace_fuzz", "no_handler", "\x04", "#css", "x<#css=4>y")
seed("tag_param_replace_fuzz", "validation", "\x03", "#x",
     '<form><#restrname=R><input type="submit"><#restr<#restra=1>b=2></form>', "")
seed("tag_param_replace_fuzz", "unclosed", "\x02", "#page", "<#page=1", "z")

# --- placeholder vocabulary ---------------------------------------------------
frame = ["fuzz.test", "ru", "/s", "5", "<editarea1>one</editarea1><editarea2>two</editarea2>",
         "<b>found</b>", "3", "4", "2", "1", "0", "7", "8", "12"]
lists = ["q=<script>&lg=ru", "0&3", "1&multipart/form-data&post&_top"]
widgets = ["<#page=9><#gallery=3;4>", "<#virt=1;2><#pid=4>", "<#htmlmenu=1;2>", "<#votes=1;2>",
           "jo<b>&Jo&M&Doe", "<a href=x>prev</a>"]
texts = {
    "page": "<html><#page=1><#pgeg=2;30><#areaname=1><#curuser=3C23636C696E6B3E3B616E6F6E3B313B323B33>"
            "<#misc=1><#cst=2><#css=3><#outputsearch=1><#swap=7><#swap=7><#pid=4><#fid=5><#lid=en>"
            "<#iid=6><#img=7><#wid=8><#wif=9><#votes=1;2><#votesresult=1;2><#counter=1><#annonce=1>"
            "<#searchfield=1><#unique=1><#date=1><#time=1><#now=1><#queryvalue=q><#navprev=5>"
            "<#navnext=1><#uid><#serverpath><#actionpath><#searchpath><#actionvotes><#currentlang>"
            "<#htmlmenu=1;2><#virt=1;2><#container=1><#uprofile=name></html>",
    "gallery_loop": "<#gallery=1;2><#gallery=1;2>",
    "form": "<formarea actionid=\"3\"><#restrmail=e><input type=\"submit\"></formarea>",
    "nested_markers": "<#page<#pagex<#page=<#page=1>>",
}
for name, text in texts.items():
    seed("tag_expander_fuzz", name, *frame, *lists, *widgets, text)

# --- tagged data ----------------------------------------------------------------
tagged = {
    "nested": ["\x03", "a", "id", "1", "b", "v a\"l", "d<ata>",
               '<a id="1" x=2>one<b>in</b></a><a id=\'2\'>two<a>x</a></a><c/>'],
    "unclosed": ["\x00", "t", "x", "2", "t", "", "", "<t x=1>a<t x=2>b</t><t>c"],
    "coded": ["\x07", "item", "id", "1", "a", "%41", "+", '<item id="%41+b">d%20</item>'],
    "overlap": ["\x01", "a b", "c", "-3", "/a", "", "", "<a b>x</a b></a></a><a b c=1>"],
    "many": ["\x01", "p", "q", "3", "p", "v", "w", "<p>1</p><p q=2>2</p><p>3</p><p>4</p></p>"],
}
for name, parts in tagged.items():
    seed("tag_utils_fuzz", name, *parts)

# --- ini ----------------------------------------------------------------------------
seed("ini_fuzz", "lf", "params", "database", "site db", "[params]\ndatabase=x\nhostname=h\n\n[segment]\nlocalhost=_a\n")
seed("ini_fuzz", "crlf", "Segment", "LOCALHOST", "=b", "; c\r\n[segment]\r\n localhost = _a\r\n[x]\r\n")
seed("ini_fuzz", "odd", "new", "", "v", "k=before\n[ a ]\n=empty\n[a]\nk=dup\n[b\nx")
seed("ini_fuzz", "rejected", "a]", "k\n", "v\r", "[a]\nk=1")

# --- coders ----------------------------------------------------------------------------
seed("coders_fuzz", "ascii", "\x01", "12", "a b+c%41%4g%%zz&amp;&lt;x&nbsp;&GT;'\"\\")
seed("coders_fuzz", "bytes", "\x01", "-3", bytes(range(256)))
seed("coders_fuzz", "numbers", "\x00", "0", "-9223372036854775808")
seed("coders_fuzz", "time", "\x00", "4", "9:5:3")

# --- reply records -------------------------------------------------------------------------
seed("reply_records_fuzz", "records", "\x00", "1X2X616263Y2X3X4142YXY", "tail")
seed("reply_records_fuzz", "strings", "\x02", "1XX61Y1X2X62Y", "Z5X2Z")
seed("reply_records_fuzz", "raw", "\x09", "aX1YbX2Y1X1X00Y")
seed("reply_records_fuzz", "status", "\x00", "Delete OK")

# --- server upload handling --------------------------------------------------------------------
uploads = {
    "page": ["_f", "all", "<#culink>;anon;1;2;3", "a1;b2;c3;l9",
             "t=page&id=5&queue=1&count=2&v=3&lg=ru&name=Home&data=%3C%23page%3D4%3E%3Cb%3Etext%3C%2Fb%3E&ps=" + PS.decode()],
    "text": ["_f", "text", "<#culink> <#culinkid>;x;1;2;6", "r;x",
             "t=text&id=-1&queue=1&count=1&data=a%26nbsp%3B%26amp%3B+b%0D%0A%0D%0Ac&tmpl=0&name=%3Cb%3E"],
    "gallery": ["x", "gallery", "", "", "t=galleryname&id=2&queue=1&count=1&data=1%3B2%3B3"],
    "evil": ["_f'", "all' or 1=1", "", "", "t=page%27&id=1+or+1%3D1&queue=0x10&lg=r%27&name=%00"],
    "tmpl_type": ["_f", "allvot' or '1\\'", "", "", "t=tmpl&id=1&queue=1"],
}
for name, parts in uploads.items():
    seed("upload_request_fuzz", name, *parts)

# --- whole requests ----------------------------------------------------------------------------------
ps = b"ps=" + PS
requests = {
    "index": cgi("GET", "/", ""),
    "page": cgi("GET", "/page", "id=5&lg=ru&gid=1&gtmpl=2&gskip=3&pm=1&vs=2&cgal=1&idfn=2",
                cookie="xnlogin=a; xnpassword=b"),
    "img": cgi("GET", "/img", "n=7"),
    "wobj": cgi("GET", "/wobj", "id=3"),
    "mm": cgi("GET", "/mm", "s=menucommand"),
    "jsmt": cgi("GET", "/jsmt", "id=1"),
    "css": cgi("GET", "/css", "id=1"),
    "scr": cgi("GET", "/scr", "id=1"),
    "favicon": cgi("GET", "/favicon.ico", ""),
    "search": cgi("GET", "/search", "text=a+b&lg=ru&p=2"),
    "confirm": cgi("GET", "/confirm", "reg=1Y2YABC&lg=en"),
    "logout": cgi("GET", "/logout", "lg=ru"),
    "users": cgi("POST", "/users", "", body=ps + b"&t=1"),
    "ps": cgi("POST", "/ps", "", body=ps),
    "sel": cgi("POST", "/sel", "", body=ps + b"&t=page&id=1"),
    "sel_index": cgi("POST", "/sel", "", body=ps + b"&t=indexpage"),
    "del": cgi("POST", "/del", "", body=ps + b"&t=text&m=all"),
    "setindex": cgi("POST", "/setindex", "", body=ps + b"&t=indexpage&id=1&lg=2"),
    "in": cgi("POST", "/in", "", body=ps + b"&t=text&id=1&queue=1&count=1&v=1&data=%3C%23page%3D2%3E"),
    "inw": cgi("POST", "/inw", "", body=ps + b"&t=webobject&id=1&queue=1&count=1&name=a.js&data=x"),
    "stat": cgi("POST", "/stat", "", body=ps + b"&t=1&d1=1&d2=2"),
    "traf": cgi("POST", "/traf", "", body=ps + b"&y=2024"),
    "action": cgi("POST", "/action", "", body=b"a=1&lg=ru&mail=x%40y&name=%3Cb%3E"),
    "vote": cgi("POST", "/vote", "", body=b"vid=1&tid=2&v=3&lg=ru"),
    "bad_password": cgi("POST", "/in", "", body=b"ps=x&t=text&id=1"),
    "redir": cgi("GET", "/", "", host="redir.test"),
}
for name, parts in requests.items():
    seed("lumgate_request_fuzz", name, *parts)

# --- stored rich-text document text -------------------------------------------
XNF_DOC = (
    '<back 1="2" 2="31" 3="65280"></back>\r\n'
    '<layout 1="5" 2="0" 3="0" 4="0" 5="0" 6="800" 7="0" 8="0"></layout>\r\n'
    '<h 52="2">5469746C65</h>\r\n<h 50="x">612062</h>\r\n'
    '<h s="1" 3="42" 4="sec+1" 6="1" 7="1">6C696E6B</h>\r\n'
    '<h 60="400" 61="400" 62="1" 68="1" 3="7" 5="one%0D%0Atwo" 8="1" b="1">706F70</h>\r\n'
    '<h 0="-1" 5="50" 6="2"></h>\r\n<h 0="-1" 2="255" 3="2" 4="3" 5="300" 6="1" 7="1"></h>\r\n'
    '<h u="1">16044100</h>\r\n'
    '<h 52="0" 0="-11" 2="1" 4="1%2E"></h>\r\n<h s="1">6E</h>\r\n'
    '<h 52="0" 0="-11" 1="1" 2="1" 4="1%2E" 6="1"></h>\r\n<h s="1">6E</h>\r\n'
    '<h 9="3C6576656E74733E3C2F6576656E74733E">41</h>\r\n')
XNF_TEMPLATE_PAGE = (
    '<layout 1="0" 2="0" 3="0" 4="0" 5="0" 6="0" 7="0" 8="50"></layout>\r\n'
    '<h>486561646572</h>\r\n<ed 0="-1111" 1="main" 2="1"></ed>\r\n<editareamain>\r\n<h>41</h>\r\n'
    '</editareamain>\r\n<ed 0="-1111" 1="main" 2="2" s="1"></ed>\r\n')
XNF_TEXT_TEMPLATE = '<h>486561646572</h>\r\n<h 0="-1111" 1="main"></h>\r\n<h>466F6F746572</h>\r\n'
XNF_TABLE = '<h>41</h><h 0="-60" 1="2" 2="2"><h>42</h></h><h 0="-60" 1="0" 2="3"></h><h>43</h>'
seed("xnf_fuzz", "document", "\x01", "0", XNF_DOC)
seed("xnf_fuzz", "sub_document", "\x00", "3", XNF_DOC)
seed("xnf_fuzz", "template_page", "\x01", "0", XNF_TEMPLATE_PAGE)
seed("xnf_fuzz", "text_template", "\x03", "0", XNF_TEXT_TEMPLATE)
seed("xnf_fuzz", "page_areas_without_template", "\x00", "0",
     '<h 0="-1111" 1="a"></h><editareaa><h>41</h></editareaa>')
seed("xnf_fuzz", "tables", "\x04", "0", XNF_TABLE)
seed("xnf_fuzz", "cell_block", "\x00", "0", b"\x0b\x00\x00\x00<h>41</h>\r\n")
seed("xnf_fuzz", "extreme_numbers", "\x01", "0",
     '<layout 1="2147483647" 2="-2147483648"></layout><h 0="-1003" 4="2147483647" 7="99999"></h>'
     '<h 0="-1002" 8="2147483647"></h><h 0="-11" 9="-2147483648" 10="2147483647"></h>'
     '<h s="1" 3="-2147483648" 7="11">41</h>')

# table_xnf_fuzz: flags, operations (kind, row, column), text.
TABLE_NESTED = ('<h>41</h><h 0="-60" 1="3" 2="3" 3="t&quot;1" 4="-50" 16="4">'
                '<tr 3="3"><td 2="2" 9="1"><h>48</h></td><td 1="2" 4="120"><h 52="0"></h>'
                '<h 0="-60" 1="1" 2="2"><tr><td><h>6E31</h></td><td><h>6E32</h><h>6E33</h></td></tr></h>'
                '</td></tr><tr><td><h>78</h></td><td></td></tr>'
                '<tr><td></td><td 54="c&lt;1&gt;"></td><td 5="255"></td></tr></h><h>42</h>')
seed("table_xnf_fuzz", "nested_load", "\x00", "", TABLE_NESTED)
seed("table_xnf_fuzz", "nested_paste", "\x01", "", TABLE_NESTED)
seed("table_xnf_fuzz", "operations", "\x02", "\x04\x00\x00\x06\x11\x11\x0d\x01\x00\x05\x00\x00\x07\x10\x10",
     TABLE_NESTED)
seed("table_xnf_fuzz", "spans_over_merges", "\x02", "\x01\x01\x01\x02\x01\x00",
     '<h 0="-60" 1="2" 2="2"><tr><td><h>61</h></td><td 1="2"><h>62</h></td></tr><tr><td 2="2"></td></tr></h>')
seed("table_xnf_fuzz", "huge_counts", "\x00", "", '<h>41</h><h 0="-60" 1="2000000000" 2="2000000000"></h><h>42</h>')

# image_decode_fuzz: whole pictures, no parts.
import struct


def raw_seed(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def bmp(width, height, bits, pixels, palette=b"", compression=0, masks=b"", top_down=False):
    header_size = 40 + len(masks)
    offset = 14 + header_size + len(palette)
    info = struct.pack("<IiiHHIIiiII", 40 + len(masks), width, -height if top_down else height, 1, bits,
                       compression, len(pixels), 2835, 2835, len(palette) // 4, 0)
    file_header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    return file_header + info + masks + palette + pixels


# 2 x 2, rows padded to 4 bytes, bottom-up.
raw_seed("image_decode_fuzz", "bmp24", bmp(2, 2, 24, b"\x00\x00\xff\x00\xff\x00\x00\x00" * 2))
raw_seed("image_decode_fuzz", "bmp8", bmp(2, 2, 8, b"\x00\x01\x00\x00\x01\x00\x00\x00",
                                           palette=b"\x00\x00\x00\x00\xff\xff\xff\x00"))
raw_seed("image_decode_fuzz", "bmp32_masks",
         bmp(1, 2, 32, b"\x11\x22\x33\x44" * 2, compression=3,
             masks=struct.pack("<III", 0x00FF0000, 0x0000FF00, 0x000000FF), top_down=True))
raw_seed("image_decode_fuzz", "bmp_core",
         b"BM" + struct.pack("<IHHI", 14 + 12 + 6 + 4, 0, 0, 14 + 12 + 6)
         + struct.pack("<IHHHH", 12, 1, 1, 1, 1) + b"\x00\x00\x00\xff\xff\xff" + b"\x80\x00\x00\x00")
# 1 x 1 GIF, one global colour, LZW minimum code size 2.
raw_seed("image_decode_fuzz", "gif1x1",
         b"GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\x00\x00\x00\x00\x00"
         b"!\xf9\x04\x01\x00\x00\x00\x00,\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02D\x01\x00;")
# The start of a JPEG: the sniffer takes it, the decoder must refuse it.
raw_seed("image_decode_fuzz", "jpeg_head", b"\xff\xd8\xff\xe0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00")

# --- pasted RTF ----------------------------------------------------------------
# rtf_fuzz: flags, then the text. The word-processor fixtures of
# richtext/tools/rtf/tests/fixtures are good seeds too.
RTF_SEEDS = {
    "runs": r"{\rtf1\ansi\ansicpg1252\deff0{\fonttbl{\f0\froman Times;}{\f1\fcharset204 Arial;}}"
            r"{\colortbl;\red255\green0\blue0;}\f0\fs25 a {\b\i b}\cf1\highlight1 c\f1\'ec"
            r"\u8364\'80\uc2\u-3913\'3f\'3f{\v hidden}\line d\par\page e}",
    "table": r"{\rtf1\trowd\trgaph108\trftsWidth2\trwWidth5000\clmgf\cellx1000\clmrg\cellx2000"
             r"\clvmgf\cellx3000\pard\intbl a\cell b\cell c\cell\row"
             r"\trowd\trleft200\cellx1500\clvmrg\cellx3000\pard\intbl d\cell\cell\row\pard e}",
    "nested": r"{\rtf1\trowd\cellx4000\pard\intbl\itap1 x{\*\nesttableprops\trowd\cellx2000\nestrow}"
              r"\pard\intbl\itap2 y\nestcell{\*\nesttableprops\trowd\cellx2000\nestrow}\cell\row}",
    "picture": r"{\rtf1 a{\pict\dibitmap0\picw1\pich1 28000000010000000100000001001800000000000400000000"
               r"0000000000000000000000000000ff000000}{\field{\*\fldinst INCLUDEPICTURE \"/dev/zero\"}"
               r"{\fldrslt r}}{\field{\*\fldinst HYPERLINK \"http://x\"}{\fldrslt link}}b{\*\unknown z}\bin3 xyz}",
    "bounds": r"{\rtf1\itap2000000000 {{{{{{\cellx1\cellx2\cellx3 \'zz",
}
for name, text in RTF_SEEDS.items():
    seed("rtf_fuzz", name, "\x01", text)
seed("rtf_fuzz", "ansi_owner", "\x02", RTF_SEEDS["runs"])
FIXTURES = os.path.join(HERE, "..", "richtext", "tools", "rtf", "tests", "fixtures")
for name in sorted(os.listdir(FIXTURES)):
    if name.endswith(".rtf"):
        with open(os.path.join(FIXTURES, name), "rb") as f:
            seed("rtf_fuzz", "fixture_" + name[:-4], "\x01", f.read())
