// 名簿・規則・記録: the companion commands of a class folder in the page. The class list
// page opens it with window.mixdeskTools.open(folderPath, container) and closes it with
// window.mixdeskTools.close(). Every call goes to the program's mixdesk_tools() (the
// desktop's own code, synchronous); after a call that writes, the page's storage is
// synced through window.mixdeskSync when the page has it.
"use strict";
window.mixdeskTools = (function () {
  let folder = null, root = null, current = "import";
  const views = [
    ["import", "名簿の取り込み"],
    ["rules", "席の決まり"],
    ["history", "記録と検証"],
    ["hand", "手直し・取り消し"],
    ["chart", "座席表"],
  ];

  function call(request) {
    if (request.folder === undefined) request.folder = folder;
    const bytes = new TextEncoder().encode(JSON.stringify(request));
    const at = Module._malloc(bytes.length + 1);
    Module.HEAPU8.set(bytes, at);
    Module.HEAPU8[at + bytes.length] = 0;
    let answer;
    try {
      answer = JSON.parse(Module.UTF8ToString(Module._mixdesk_tools(at)));
    } finally {
      Module._free(at);
    }
    return answer;
  }

  function saved() {
    if (window.mixdeskSync) window.mixdeskSync();
  }

  // A small element maker: el("div", {class: "x"}, child, "text", ...).
  function el(name, attributes, ...children) {
    const node = document.createElement(name);
    for (const [key, value] of Object.entries(attributes || {})) {
      if (key === "class") node.className = value;
      else if (key.startsWith("on")) node.addEventListener(key.slice(2), value);
      else if (value === true) node.setAttribute(key, "");
      else if (value !== false && value !== null && value !== undefined) node.setAttribute(key, value);
    }
    for (const child of children.flat()) {
      if (child === null || child === undefined || child === false) continue;
      node.append(child instanceof Node ? child : String(child));
    }
    return node;
  }

  // What a command said: its output, and its messages in red when it failed.
  function said(answer) {
    if (answer.error) return el("pre", {class: "mt-err"}, answer.error);
    return el("div", {class: "mt-said"},
      answer.out ? el("pre", {class: "mt-out"}, answer.out) : null,
      answer.err ? el("pre", {class: answer.status === 0 ? "mt-out" : "mt-err"}, answer.err) : null);
  }

  function download(name, bytes, type) {
    const link = el("a", {href: URL.createObjectURL(new Blob([bytes], {type})), download: name});
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  }

  const style = `
    .mt-root { position: absolute; inset: 0; overflow: auto; background: #f4f1ea; color: #222;
      font: 16px "Hiragino Kaku Gothic ProN", "Yu Gothic", "Meiryo", "Noto Sans CJK JP",
      "IPAexGothic", sans-serif; }
    .mt-head { display: flex; align-items: baseline; gap: 1em; padding: 12px 20px;
      background: #1d3b5a; color: #fff; }
    .mt-head h1 { font-size: 22px; margin: 0; }
    .mt-tabs { display: flex; gap: 4px; padding: 8px 20px 0; border-bottom: 2px solid #1d3b5a; }
    .mt-tabs button { font: inherit; padding: 8px 18px; border: 1px solid #8aa; border-bottom: 0;
      background: #dde6ee; border-radius: 6px 6px 0 0; cursor: pointer; }
    .mt-tabs button.mt-on { background: #1d3b5a; color: #fff; }
    .mt-body { padding: 16px 20px; }
    .mt-body h2 { font-size: 19px; margin: 0 0 10px; }
    .mt-row { display: flex; gap: 12px; align-items: center; flex-wrap: wrap; margin: 8px 0; }
    .mt-body button, .mt-body select, .mt-body input { font: inherit; }
    .mt-body button { padding: 5px 14px; cursor: pointer; }
    .mt-body textarea { font: 15px/1.5 monospace; width: 100%; box-sizing: border-box; }
    .mt-out, .mt-err { white-space: pre-wrap; background: #fff; border: 1px solid #ccc;
      padding: 8px 10px; margin: 8px 0; font: 14px/1.5 "Noto Sans Mono CJK JP", monospace; }
    .mt-err { color: #a00; border-color: #d99; background: #fff6f6; }
    .mt-table { border-collapse: collapse; background: #fff; margin: 8px 0; }
    .mt-table th, .mt-table td { border: 1px solid #bbb; padding: 3px 10px; text-align: left; }
    .mt-table th { background: #e4ebf1; }
    .mt-cols { display: grid; grid-template-columns: minmax(0, 3fr) minmax(0, 2fr); gap: 16px; }
    .mt-problem { color: #a00; cursor: pointer; margin: 4px 0; }
    .mt-note { color: #555; margin: 4px 0; }
    .mt-good { color: #176117; font-weight: bold; }
    .mt-chart svg { background: #fff; border: 1px solid #999; max-width: 100%; height: auto; }
    .mt-print { display: none; }
    @media print {
      @page { size: A4 landscape; margin: 8mm; }
      html, body { height: auto !important; overflow: visible !important; }
      body > *:not(.mt-print) { display: none !important; }
      .mt-print { display: block !important; position: static; }
      .mt-print svg { display: block; height: 188mm; width: auto; max-width: 100%;
        margin: 0 auto; border: 0; break-after: page; }
      .mt-print svg:last-child { break-after: auto; }
    }`;

  function tabs() {
    return el("div", {class: "mt-tabs"}, views.map(([name, label]) =>
      el("button", {type: "button", class: name === current ? "mt-on" : "",
                    "data-view": name, onclick: () => show(name)}, label)));
  }

  function show(name) {
    current = name;
    const body = el("div", {class: "mt-body"});
    root.replaceChildren(
      el("div", {class: "mt-head"}, el("h1", {}, "名簿・規則・記録"),
         el("span", {}, folder.slice(folder.lastIndexOf("/") + 1))),
      tabs(), body);
    ({import: importView, rules: rulesView, history: historyView, hand: handView,
      chart: chartView})[name](body);
  }

  // ---- 名簿の取り込み
  function importView(body) {
    let list = null;  // {name, base64}
    let sheet = "";   // the workbook's sheet chosen; "" for its first
    const result = el("div");
    const fileInput = el("input", {type: "file", accept: ".csv,.txt,.tsv,.xlsx", "data-id": "list-file"});
    const pasted = el("textarea", {rows: 6, placeholder: "ここに名簿を貼り付けることもできます（1行に1人、またはCSV）",
                                   "data-id": "list-text"});
    const encoding = el("select", {"data-id": "list-encoding"},
      el("option", {value: ""}, "文字コード：自動"), el("option", {value: "utf-8"}, "UTF-8"),
      el("option", {value: "cp932"}, "Shift_JIS（CP932）"));
    const toBase64 = bytes => {
      let text = "";
      for (let i = 0; i < bytes.length; i += 0x8000) {
        text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
      }
      return btoa(text);
    };
    fileInput.addEventListener("change", async () => {
      const file = fileInput.files[0];
      if (!file) return;
      list = {name: file.name, base64: toBase64(new Uint8Array(await file.arrayBuffer()))};
      sheet = "";
      preview();
    });
    pasted.addEventListener("input", () => { list = null; sheet = ""; });
    function take() {
      if (list) return list;
      return {name: "貼り付けた名簿", base64: toBase64(new TextEncoder().encode(pasted.value))};
    }
    function preview() {
      const given = take();
      const answer = call({call: "import", name: given.name, base64: given.base64,
                           encoding: encoding.value, sheet});
      result.replaceChildren();
      if (answer.error) { result.append(said(answer)); return; }
      // A workbook of several sheets: the teacher chooses the one that holds the class.
      if (answer.workbook && (answer.sheets || []).length > 1) {
        const choice = el("select", {"data-id": "list-sheet", onchange: () => {
          sheet = choice.value;
          preview();
        }}, answer.sheets.map(name => el("option", {value: name}, name)));
        choice.value = answer.sheet;
        result.append(el("div", {class: "mt-row"}, el("label", {}, "シート：", choice)));
      }
      if (answer.source) result.append(el("p", {}, "読み取り：", answer.source));
      for (const problem of answer.errors || []) {
        result.append(el("div", {class: "mt-problem", "data-line": problem.line}, "✖ ", problem.text));
      }
      if (answer.students && answer.students.length > 0) {
        const sexes = {boy: "男", girl: "女", "": ""};
        result.append(el("table", {class: "mt-table", "data-id": "list-preview"},
          el("tr", {}, ["番号", "氏名", "表示名", "ふりがな", "性別"].map(h => el("th", {}, h))),
          answer.students.map(s => el("tr", {},
            el("td", {}, s.number),
            el("td", {}, s.vacant ? "（欠番）" : s.fullName),
            el("td", {}, s.vacant ? "" : s.displayName + (s.madeDisplayName ? "（自動）" : "")),
            el("td", {}, s.reading), el("td", {}, sexes[s.sex] || "")))));
      }
      for (const note of answer.notes || []) result.append(el("div", {class: "mt-note"}, "・", note.text));
      result.append(said(answer.command));
      if (answer.accepted) {
        const replace = el("input", {type: "checkbox", "data-id": "list-replace"});
        result.append(el("div", {class: "mt-row"},
          answer.rosterExists ? el("label", {}, replace, " 今の名簿（SEITO.DAT）を置き換える（元の名簿は控えに残ります）") : null,
          el("button", {type: "button", "data-id": "list-apply", onclick: () => {
            const done = call({call: "import", name: given.name, base64: given.base64,
                               encoding: encoding.value, sheet, apply: true,
                               replace: replace.checked});
            saved();
            result.replaceChildren(done.error ? said(done) : said(done.command));
          }}, "この名簿を取り込む")));
      }
    }
    body.append(el("h2", {}, "クラス名簿を取り込む"),
      el("p", {}, "表計算ソフトの名簿（Excel のブック .xlsx か、保存したCSVファイル。出席番号・氏名・表示名・ふりがな・性別）か、名前を1行に1人書いた一覧を読み込みます。取り込む前に内容を確かめられます。"),
      el("div", {class: "mt-row"}, fileInput, encoding),
      pasted,
      el("div", {class: "mt-row"}, el("button", {type: "button", "data-id": "list-preview-button", onclick: preview}, "内容を確かめる")),
      result);
  }

  // ---- 席の決まり
  function rulesView(body) {
    const first = call({call: "rules"});
    const text = el("textarea", {rows: 24, spellcheck: "false", "data-id": "rules-text"});
    text.value = first.text || "";
    const problems = el("div", {"data-id": "rules-problems"});
    const output = el("div");
    function lineStart(line) {
      const lines = text.value.split("\n");
      let at = 0;
      for (let k = 0; k < line - 1 && k < lines.length; ++k) at += lines[k].length + 1;
      return [at, at + (lines[line - 1] || "").length];
    }
    function showProblems(answer) {
      problems.replaceChildren();
      if (answer.error) { problems.append(said(answer)); return; }
      if (answer.classError) problems.append(el("div", {class: "mt-problem"}, "✖ 名簿か配置が読めません：", answer.classError));
      for (const problem of answer.problems || []) {
        problems.append(el("div", {class: "mt-problem", "data-line": problem.line, onclick: () => {
          const [from, to] = lineStart(problem.line);
          text.focus();
          text.setSelectionRange(from, to);
        }}, problem.line > 0 ? `${problem.line}行目：` : "", problem.text));
      }
      for (const note of answer.notes || []) {
        problems.append(el("div", {class: "mt-note"}, note.line > 0 ? `${note.line}行目：` : "", note.text));
      }
      if (!answer.classError && (answer.problems || []).length === 0) {
        problems.append(el("div", {class: "mt-good"},
          answer.inForce ? "問題はありません。次の席替えからこの決まりが使われます。" : "問題はありません（決まりは書かれていません）。"));
      }
    }
    let timer = null;
    text.addEventListener("input", () => {
      clearTimeout(timer);
      timer = setTimeout(() => showProblems(call({call: "rules", text: text.value})), 250);
    });
    showProblems(first.exists ? first : call({call: "rules", text: text.value}));
    body.append(el("h2", {}, "席の決まり（MIXDESK.RULES）"),
      el("p", {}, "前の席に座らせる生徒、離す生徒、決まった席などを書きます。書きながら、名簿・配置・記録と照らして確かめます。"),
      el("div", {class: "mt-cols"},
        el("div", {}, text,
          el("div", {class: "mt-row"},
            el("button", {type: "button", "data-id": "rules-save", onclick: () => {
              const answer = call({call: "rules", text: text.value, save: true});
              saved();
              showProblems(answer);
              output.replaceChildren(el("p", {}, "保存しました。確認の結果："), said(answer.check || answer));
              const none = body.querySelector("[data-id=rules-none]");
              if (none && answer.saved) none.remove();
            }}, "保存する"),
            first.exists ? null : el("span", {"data-id": "rules-none"}, "（まだ決まりのファイルはありません）"))),
        el("div", {}, el("h2", {}, "確認の結果"), problems, output)));
  }

  // The seat changes of the journal, newest first, for a select.
  function seatChangeSelect(id, overview) {
    const select = el("select", {"data-id": id});
    const changes = overview.seatChanges || [];
    for (let k = changes.length - 1; k >= 0; --k) {
      const c = changes[k];
      select.append(el("option", {value: c.number},
        `第${c.number}回 ${c.date || ""} ${c.time || ""}${c.cancelled ? "（取り消し）" : ""}`));
    }
    return select;
  }

  function noJournal(body, overview) {
    if ((overview.seatChanges || []).length > 0) return false;
    body.append(el("p", {}, overview.journalError ? "記録（ZASEKI.JSONL）が読めません：" + overview.journalError
                                                 : "まだ席替えの記録がありません。席替えをすると、ここに記録が出ます。"));
    return true;
  }

  // ---- 記録と検証
  function historyView(body) {
    const overview = call({call: "overview"});
    body.append(el("h2", {}, "席替えの記録"));
    if (noJournal(body, overview)) return;
    const output = el("div", {"data-id": "history-output"});
    const run = (args) => output.replaceChildren(said(call({call: "command", args})));
    body.append(
      el("table", {class: "mt-table", "data-id": "history-table"},
        el("tr", {}, ["回", "日付", "時刻", "人数", "", ""].map(h => el("th", {}, h))),
        overview.seatChanges.map(c => el("tr", {},
          el("td", {}, c.number), el("td", {}, c.date || ""), el("td", {}, c.time || ""),
          el("td", {}, c.students === undefined ? "" : c.students + "人"),
          el("td", {}, c.cancelled ? "取り消し" : ""),
          el("td", {},
            el("button", {type: "button", "data-id": "show-" + c.number, onclick: () => run(["history", String(c.number)])}, "座席を見る"), " ",
            el("button", {type: "button", "data-id": "verify-" + c.number, onclick: () => run(["verify", String(c.number)])}, "検証する"))))),
      el("div", {class: "mt-row"},
        el("button", {type: "button", "data-id": "history-all", onclick: () => run(["history"])}, "一覧を文字で見る"),
        el("span", {}, "「検証する」は、記録だけから同じ席替えをもう一度行い、席と報告が同じになるかを確かめます。")),
      output);
  }

  // ---- 手直し・取り消し
  function handView(body) {
    const overview = call({call: "overview"});
    body.append(el("h2", {}, "席替えのあとの手直しと取り消し"));
    if (noJournal(body, overview)) return;
    const output = el("div", {"data-id": "hand-output"});
    const number = (min) => el("input", {type: "number", min: min || 1, style: "width: 5em"});
    const which = seatChangeSelect("hand-of", overview);
    const reason = el("input", {type: "text", size: 30, "data-id": "hand-reason", placeholder: "理由（記録に残ります）"});
    const force = el("input", {type: "checkbox", "data-id": "hand-force"});
    const run = (args) => {
      const full = args.concat(["--of", which.value]);
      if (reason.value !== "") full.push("--reason", reason.value);
      if (force.checked) full.push("--force");
      output.replaceChildren(said(call({call: "command", args: full})));
      saved();
    };
    const a = number(), b = number(), c = number(), row = number(), column = number();
    a.dataset.id = "swap-a"; b.dataset.id = "swap-b"; c.dataset.id = "move-a";
    row.dataset.id = "move-row"; column.dataset.id = "move-column";
    const voidReason = el("input", {type: "text", size: 30, "data-id": "void-reason", placeholder: "取り消す理由（必ず書きます）"});
    body.append(
      el("div", {class: "mt-row"}, "どの席替えを：", which, "理由：", reason,
         el("label", {}, force, " 決まりを破っても行う")),
      el("div", {class: "mt-row"}, "入れ替え：出席番号", a, "と", b,
         el("button", {type: "button", "data-id": "swap", onclick: () => run(["seat", "swap", a.value, b.value])}, "席を入れ替える")),
      el("div", {class: "mt-row"}, "移動：出席番号", c, "を 前から", row, "列目・左から", column, "番目の空いた席へ",
         el("button", {type: "button", "data-id": "move", onclick: () => run(["seat", "move", c.value, "--row", row.value, "--column", column.value])}, "移す")),
      el("div", {class: "mt-row"}, "取り消し：", voidReason,
         el("button", {type: "button", "data-id": "void", onclick: () => {
           if (!confirm(`第${which.value}回の席替えを取り消します。記録には取り消しとして残ります。よろしいですか？`)) return;
           output.replaceChildren(said(call({call: "command", args: ["void", which.value, "--reason", voidReason.value]})));
           saved();
         }}, "この席替えを取り消す")),
      el("p", {}, "手直しは記録（ZASEKI.JSONL）に1行ずつ残り、変えたあとの座席が報告（ZASEKI.DAT）に書き足されます。席替えそのものは残るので、あとで検証できます。"),
      output);
  }

  // ---- 座席表
  const svgNs = "http://www.w3.org/2000/svg";
  const font = '"Hiragino Kaku Gothic ProN", "Yu Gothic", "Meiryo", "Noto Sans CJK JP", "IPAexGothic", sans-serif';

  // The chart's page as shapes (boxes and texts) at the given size, for SVG and canvas.
  function chartShapes(chart, view, width, height) {
    const shapes = [];
    const lines = view.seats.length, places = view.seats[0].length;
    const margin = width * 0.03, headingHeight = height * 0.1, deskHeight = height * 0.08;
    shapes.push({text: `${chart.title}　${view.name}`, x: margin, y: margin + headingHeight * 0.45,
                 size: headingHeight * 0.42, anchor: "start", weight: "bold"});
    shapes.push({text: `${chart.date} ${chart.time}`, x: width - margin, y: margin + headingHeight * 0.45,
                 size: headingHeight * 0.26, anchor: "end"});
    const top = margin + headingHeight, bottom = height - margin;
    const gridTop = view.deskAtTop ? top + deskHeight * 1.4 : top;
    const gridBottom = view.deskAtTop ? bottom : bottom - deskHeight * 1.4;
    const deskWidth = width * 0.2, deskY = view.deskAtTop ? top : bottom - deskHeight;
    shapes.push({box: [(width - deskWidth) / 2, deskY, deskWidth, deskHeight], line: 2});
    shapes.push({text: "教卓", x: width / 2, y: deskY + deskHeight * 0.66, size: deskHeight * 0.5, anchor: "middle"});
    const cellWidth = (width - 2 * margin) / places, cellHeight = (gridBottom - gridTop) / lines;
    const gap = Math.min(cellWidth, cellHeight) * 0.06;
    const longest = Math.max(1, ...chart.seats.filter(s => s.kind === "taken").map(s => [...s.fullName].length));
    const nameSize = Math.min(cellHeight * 0.32, (cellWidth - 2 * gap) * 0.92 / Math.min(longest, 8));
    for (let line = 0; line < lines; ++line) {
      for (let place = 0; place < places; ++place) {
        const seat = chart.seats[view.seats[line][place]];
        if (seat.kind === "closed") continue;
        const x = margin + place * cellWidth + gap, y = gridTop + line * cellHeight + gap;
        const w = cellWidth - 2 * gap, h = cellHeight - 2 * gap;
        shapes.push({box: [x, y, w, h], line: 1.5, fill: seat.front ? "#fdf3d8" : "#fff"});
        if (seat.kind !== "taken") continue;
        if (seat.number > 0) shapes.push({text: String(seat.number) + (seat.movedByHand ? " *" : ""), x: x + w * 0.05, y: y + h * 0.22, size: h * 0.18, anchor: "start"});
        if (seat.reading) shapes.push({text: seat.reading, x: x + w / 2, y: y + h * 0.4, size: h * 0.13, anchor: "middle"});
        const name = seat.fullName || seat.displayName;
        // One size for every name of the page; a name too long for it alone is set smaller.
        const size = Math.min(nameSize, (w * 0.94) / Math.max(1, [...name].length));
        shapes.push({text: name, x: x + w / 2, y: y + h * 0.8, size, anchor: "middle"});
      }
    }
    return shapes;
  }

  function chartSvg(chart, view, width, height) {
    const svg = document.createElementNS(svgNs, "svg");
    svg.setAttribute("viewBox", `0 0 ${width} ${height}`);
    svg.setAttribute("width", width);
    svg.setAttribute("height", height);
    svg.setAttribute("font-family", font);
    for (const shape of chartShapes(chart, view, width, height)) {
      let node;
      if (shape.box) {
        node = document.createElementNS(svgNs, "rect");
        const [x, y, w, h] = shape.box;
        Object.entries({x, y, width: w, height: h, fill: shape.fill || "none", stroke: "#000",
                        "stroke-width": shape.line}).forEach(([k, v]) => node.setAttribute(k, v));
      } else {
        node = document.createElementNS(svgNs, "text");
        Object.entries({x: shape.x, y: shape.y, "font-size": shape.size, "text-anchor": shape.anchor,
                        "font-weight": shape.weight || "normal"}).forEach(([k, v]) => node.setAttribute(k, v));
        node.textContent = shape.text;
      }
      svg.append(node);
    }
    return svg;
  }

  function chartPng(chart, view, width, height) {
    const canvas = el("canvas", {width, height});
    const context = canvas.getContext("2d");
    context.fillStyle = "#fff";
    context.fillRect(0, 0, width, height);
    for (const shape of chartShapes(chart, view, width, height)) {
      if (shape.box) {
        const [x, y, w, h] = shape.box;
        if (shape.fill) { context.fillStyle = shape.fill; context.fillRect(x, y, w, h); }
        context.lineWidth = shape.line;
        context.strokeStyle = "#000";
        context.strokeRect(x, y, w, h);
      } else {
        context.fillStyle = "#000";
        context.font = `${shape.weight || "normal"} ${shape.size}px ${font}`;
        context.textAlign = {start: "left", middle: "center", end: "right"}[shape.anchor];
        context.fillText(shape.text, shape.x, shape.y);
      }
    }
    return new Promise(resolve => canvas.toBlob(resolve, "image/png"));
  }

  function chartView(body) {
    const overview = call({call: "overview"});
    body.append(el("h2", {}, "座席表"));
    if (noJournal(body, overview) && !overview.files["ZASEKI.DAT"]) return;
    const which = seatChangeSelect("chart-of", overview);
    const viewSelect = el("select", {"data-id": "chart-view"},
      el("option", {value: "0"}, "生徒用（教卓が上）"), el("option", {value: "1"}, "教師用（教卓が下）"));
    const picture = el("div", {class: "mt-chart", "data-id": "chart-picture"});
    let chart = null;
    const stamp = () => `${chart.date}-${chart.time}`.replace(/[^0-9-]/g, "").replace(/-/g, "").replace(/^(\d{8})/, "$1-");
    function draw() {
      const number = which.value ? Number(which.value) : -1;
      chart = call({call: "chart", number});
      picture.replaceChildren();
      if (chart.error || chart.chartError) {
        picture.append(el("pre", {class: "mt-err"}, chart.error || chart.chartError));
        chart = null;
        return;
      }
      picture.append(chartSvg(chart, chart.views[Number(viewSelect.value)], 1600, 900));
    }
    which.addEventListener("change", draw);
    viewSelect.addEventListener("change", draw);
    body.append(
      el("div", {class: "mt-row"}, which, viewSelect,
        el("button", {type: "button", "data-id": "chart-print", onclick: () => {
          if (!chart) return;
          const sheet = el("div", {class: "mt-print"});
          for (const view of chart.views) sheet.append(chartSvg(chart, view, 1123, 794));
          document.body.append(sheet);
          window.addEventListener("afterprint", () => sheet.remove(), {once: true});
          window.print();
        }}, "印刷する（A4横・生徒用と教師用）"),
        el("button", {type: "button", "data-id": "chart-png", onclick: async () => {
          if (!chart) return;
          download(`座席表-${stamp()}.png`, await chartPng(chart, chart.views[Number(viewSelect.value)], 1920, 1080), "image/png");
        }}, "PNGで保存"),
        el("button", {type: "button", "data-id": "chart-csv", onclick: () => {
          if (chart) download(`座席表-${stamp()}.csv`, chart.csv, "text/csv");
        }}, "CSVで保存")),
      picture);
    draw();
  }

  return {
    open(folderPath, container) {
      folder = folderPath;
      if (!document.getElementById("mt-style")) {
        document.head.append(el("style", {id: "mt-style"}, style));
      }
      root = el("div", {class: "mt-root", "data-id": "tools"});
      // Keys typed in the tools are the tools': the console program's key handler (on
      // the document) never sees them.
      for (const kind of ["keydown", "keyup", "keypress"]) {
        root.addEventListener(kind, event => event.stopPropagation());
      }
      container.replaceChildren(root);
      show(current);
    },
    close() {
      if (root) root.remove();
      root = null;
      folder = null;
    },
    // For the page's own tests: a call as the views make it.
    call(request) { return call(request); },
  };
})();
