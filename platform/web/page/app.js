'use strict';
// The page of the form model: draws the state the host sends and sends the
// user's gestures back as actions. Every text goes through textContent or
// value, never through markup.
(() => {
  const desktop = document.getElementById('desktop');
  const notice = document.getElementById('notice');
  const secret = takeSecret();
  let token = sessionStorage.getItem('talvo-session') || '';
  // Each claim of the session starts one poll loop; a loop of an older claim ends.
  let claimNo = 0;
  let state = null;
  let stateText = '';
  let clipboard = null;
  const queue = [];
  let busy = false;
  // Each action posted carries the next number; each state names the last number the host had
  // taken when it was read, so a state read before an action sent since is never drawn.
  let lastSent = 0;
  let drawn = null;
  // After Tab the host moves the focus: until it says where, keys go to the control Tab left.
  let tabbedFrom = null;
  let openMenu = null;
  const previewPage = new Map();
  // The grid cell being typed into and what was typed, until it is sent.
  let cellDraft = { key: null, text: '' };
  // What was typed into an open box, by box, through the redraws until it is answered.
  const boxDraft = new Map();

  const el = (tag, cls, text) => {
    const e = document.createElement(tag);
    if (cls) e.className = cls;
    if (text !== undefined) e.textContent = text;
    return e;
  };
  // "&OK" shows "OK"; "&&" is one ampersand.
  const caption = (s) => (s || '').replace(/&&|&/g, (m) => (m === '&&' ? '&' : ''));
  const KEY = { Tab: 9, Enter: 13, Escape: 27, PageUp: 33, PageDown: 34, End: 35, Home: 36, ArrowLeft: 37,
    ArrowUp: 38, ArrowRight: 39, ArrowDown: 40, Insert: 45, Delete: 46 };
  const SHIFT = 1, ALT = 2, CTRL = 4;

  function showNotice(text) {
    notice.textContent = text;
    notice.hidden = false;
    clearTimeout(showNotice.timer);
    showNotice.timer = setTimeout(() => { notice.hidden = true; }, 6000);
  }

  const NO_HOST = 'Sem resposta do talvo-host: ele foi encerrado ou não responde.';

  // The printed address carries the session's secret after '#': it is kept for
  // reloads of this tab and taken off the address bar.
  function takeSecret() {
    const found = /(?:^#|&)chave=([0-9a-f]+)/.exec(location.hash);
    if (found) {
      sessionStorage.setItem('talvo-chave', found[1]);
      history.replaceState(null, '', location.pathname + location.search);
    }
    return sessionStorage.getItem('talvo-chave') || '';
  }

  // The page of a tab without the session; a tab refused while another owns it
  // tries again, and takes the session once that tab has stopped asking.
  function refuse(text, retry) {
    token = null;
    ++claimNo;
    document.querySelectorAll('body > .shade, .menu').forEach((n) => n.remove());
    desktop.hidden = true;
    let page = document.getElementById('refused');
    if (!page) {
      page = el('div', 'refused');
      page.id = 'refused';
      document.body.append(page);
    }
    page.replaceChildren(el('h2', '', 'talvo'), el('p', '', text));
    clearTimeout(refuse.timer);
    if (retry) refuse.timer = setTimeout(start, 1000);
  }

  async function readJson(res) {
    try { return await res.json(); } catch (e) { return { error: NO_HOST }; }
  }

  // A reply of the API; a tab that lost the session claims it again.
  async function call(method, path, body) {
    const headers = { 'X-Talvo-Session': token };
    if (body !== undefined) headers['Content-Type'] = 'application/json';
    const res = await fetch(path, { method, headers, body: body === undefined ? undefined : JSON.stringify(body) });
    const data = await readJson(res);
    if (res.status === 403) { token = null; start(); return { ok: false, lost: true, data }; }
    return { ok: res.ok, data };
  }

  async function claim() {
    let res;
    try {
      res = await fetch('/api/claim', { method: 'POST', headers: { 'Content-Type': 'application/json' },
        body: JSON.stringify({ secret, token }) });
    } catch (e) {
      refuse(NO_HOST, true);
      return false;
    }
    const data = await readJson(res);
    if (!res.ok) { refuse(data.error, data.retry === true); return false; }
    token = data.token;
    sessionStorage.setItem('talvo-session', token);
    return true;
  }

  async function start() {
    clearTimeout(refuse.timer);
    if (!(await claim())) return;
    const page = document.getElementById('refused');
    if (page) page.remove();
    desktop.hidden = false;
    stateText = '';
    poll(++claimNo);
  }

  // The notices and the clipboard of every answer are taken; its state only if the host had taken every
  // action sent when it read it. A number above the last one sent is another tab's: this tab goes on from it.
  function receive(data) {
    (data.notices || []).forEach(showNotice);
    (data.files || []).forEach(openFile);
    if (clipboard !== null && data.clipboard !== clipboard && data.clipboard)
      navigator.clipboard.writeText(data.clipboard).catch(() => showNotice('O navegador não deixou copiar para a área de transferência.'));
    clipboard = data.clipboard;
    if (data.seen < lastSent) return;
    lastSent = data.seen;
    data.notices = [];
    const text = JSON.stringify(data);
    if (text === stateText) return;
    stateText = text;
    state = data;
    render();
  }

  // A file the host opened for the person: a tab shows what it can (a PDF, a text, a picture), anything
  // else is downloaded; a tab the browser does not let open leaves the file downloaded too.
  const filesTaken = new Set();
  async function openFile(file) {
    if (filesTaken.has(file.id)) return;
    filesTaken.add(file.id);
    let answer;
    try {
      answer = await call('POST', '/api/action', { type: 'file', id: file.id });
    } catch (e) {
      showNotice(NO_HOST);
      return;
    }
    if (!answer.ok) { showNotice(answer.data.error); return; }
    const bytes = Uint8Array.from(atob(answer.data.data), (c) => c.charCodeAt(0));
    const url = URL.createObjectURL(new Blob([bytes], { type: answer.data.type }));
    if (answer.data.type !== 'application/octet-stream' && window.open(url, '_blank')) return;
    const link = Object.assign(el('a'), { href: url, download: answer.data.name });
    document.body.append(link);
    link.click();
    link.remove();
    showNotice(`Arquivo ${answer.data.name} baixado.`);
  }

  // Nothing the page shows is behind what the person did: no action waits for its answer, no state waits to be drawn.
  function upToDate() {
    return !busy && queue.length === 0 && state !== null && drawn === state;
  }

  // What the page shows of its exchange with the host: data-waiting until it shows the state after every
  // action sent, data-held while a state that came waits for a released button or a closed menu.
  function showExchange() {
    desktop.toggleAttribute('data-waiting', !upToDate());
    desktop.toggleAttribute('data-held', redrawHeld);
  }

  // Actions go one at a time; typing into the same box while one waits keeps only the last text.
  function send(action) {
    if (!token) return;
    const last = queue[queue.length - 1];
    if (action.type === 'set_text' && last && last.type === 'set_text' && last.id === action.id) last.text = action.text;
    else queue.push(action);
    showExchange();
    pump();
  }

  // An action the host never took (refused with the session, or no answer) takes its number back.
  async function post(action) {
    const seq = ++lastSent;
    try {
      const answer = await call('POST', '/api/action', Object.assign({ seq }, action));
      if (answer.lost && lastSent === seq) lastSent = seq - 1;
      return answer;
    } catch (e) {
      if (lastSent === seq) lastSent = seq - 1;
      throw e;
    }
  }

  async function pump() {
    if (busy || !token) return;
    busy = true;
    try {
      while (queue.length && token) {
        const { ok, lost, data } = await post(queue.shift());
        if (lost) queue.length = 0;
        else if (ok) receive(data); else showNotice(data.error);
      }
    } catch (e) {
      showNotice(NO_HOST);
    } finally {
      busy = false;
    }
    if (state && token) render();
  }

  // Every poll is also the heartbeat that keeps the session with this tab.
  async function poll(no) {
    if (!token || no !== claimNo) return;
    if (!busy && queue.length === 0) {
      try {
        const { ok, lost, data } = await call('GET', '/api/state');
        if (lost) return;
        if (ok) receive(data); else showNotice(data.error);
      } catch (e) {
        showNotice(NO_HOST);
      }
    }
    if (token && no === claimNo) setTimeout(() => poll(no), 700);
  }

  // Controls with Align take their side of the parent in creation order; Client takes the rest.
  function layout(children, width, height) {
    let left = 0, top = 0, right = width, bottom = height;
    const rects = new Map();
    for (const c of children) {
      if (!c.visible) continue;
      let r = { left: c.left, top: c.top, width: c.width, height: c.height };
      switch (c.align) {
        case 'top': r = { left, top, width: right - left, height: c.height }; top += c.height; break;
        case 'bottom': r = { left, top: bottom - c.height, width: right - left, height: c.height }; bottom -= c.height; break;
        case 'left': r = { left, top, width: c.width, height: bottom - top }; left += c.width; break;
        case 'right': r = { left: right - c.width, top, width: c.width, height: bottom - top }; right -= c.width; break;
        default: break;
      }
      rects.set(c.id, r);
    }
    for (const c of children)
      if (c.visible && c.align === 'client') rects.set(c.id, { left, top, width: right - left, height: bottom - top });
    return rects;
  }

  function applyLook(e, c) {
    e.style.color = c.font.color;
    e.style.fontWeight = c.font.bold ? 'bold' : 'normal';
    e.style.fontStyle = c.font.italic ? 'italic' : 'normal';
    e.style.textDecoration = [c.font.underline ? 'underline' : '', c.font.strike ? 'line-through' : ''].join(' ').trim() || 'none';
    e.style.fontSize = Math.round(c.font.size * 4 / 3) + 'px';
    if (c.hint) e.title = c.hint;
  }

  function menuPopup(items, x, y) {
    closeMenu();
    const menu = el('div', 'menu');
    for (const item of items) {
      if (item.line) { menu.append(el('hr')); continue; }
      const row = el('div', item.enabled ? '' : 'off');
      row.dataset.id = item.id;
      row.dataset.name = item.name;
      row.append(el('span', '', (item.checked ? '✓ ' : '') + caption(item.caption)), el('span', '', item.shortcut));
      row.addEventListener('click', (ev) => {
        ev.stopPropagation();
        if (!item.enabled) return;
        if (item.items.length) { const r = row.getBoundingClientRect(); menuPopup(item.items, r.right, r.top); return; }
        closeMenu();
        send({ type: 'click', id: item.id });
      });
      menu.append(row);
    }
    document.body.append(menu);
    // Opened near the window's edge, the menu moves back inside it.
    const r = menu.getBoundingClientRect();
    menu.style.left = Math.max(0, Math.min(x, window.innerWidth - r.width)) + 'px';
    menu.style.top = Math.max(0, Math.min(y, window.innerHeight - r.height)) + 'px';
    openMenu = menu;
  }

  function closeMenu() {
    document.querySelectorAll('.menu').forEach((m) => m.remove());
    openMenu = null;
    redrawHeldDone();
  }

  // The typed text in the edit's letter case, the caret left where it was.
  function showInCase(e, charCase) {
    const cased = charCase === 'upper' ? e.value.toUpperCase() : e.value.toLowerCase();
    if (cased === e.value) return;
    const start = e.selectionStart, end = e.selectionEnd;
    e.value = cased;
    e.setSelectionRange(start, end);
  }

  function textEntry(c, multiline) {
    const e = el(multiline ? 'textarea' : 'input', 'ctl');
    if (!multiline) e.type = c.password ? 'password' : 'text';
    e.value = c.text;
    e.readOnly = c.readOnly;
    // The mask bounds a masked entry: its text holds the mask's blanks and literals too.
    if (c.maxLength > 0 && !c.mask) e.maxLength = c.maxLength;
    if (c.borderless) e.style.border = 'none';
    if (c.textAlign) e.style.textAlign = c.textAlign;
    if (c.mask) e.placeholder = c.mask.split(';')[0].replace(/[09#LlAaCc]/g, '_').replace(/[!><\\]/g, '');
    // Where the masked entry types the next key, for the caret once the host's text is drawn.
    if (c.caret !== undefined) e.dataset.caret = c.caret;
    if (multiline) e.style.whiteSpace = c.wordWrap ? 'pre-wrap' : 'pre';
    if (multiline && c.scrollBars && c.scrollBars !== 'auto') {
      const bar = (axis) => c.scrollBars === 'both' || c.scrollBars === axis ? 'scroll' : 'hidden';
      e.style.overflowX = bar('horizontal');
      e.style.overflowY = bar('vertical');
    }
    e.addEventListener('input', () => {
      if (c.charCase === 'upper' || c.charCase === 'lower') showInCase(e, c.charCase);
      sendText(e, c, multiline ? e.value.replace(/\r?\n/g, '\r\n') : e.value);
    });
    if (multiline) e.value = c.text.replace(/\r\n/g, '\n');
    return e;
  }

  // The typed text is what the window drawn holds from now on: the host's answer that holds the same
  // text leaves the window as it is, any other answer is drawn, even one that repeats the state before.
  function sendText(e, c, text) {
    c.text = text;
    // A combo's item is taken to be the one its text names; a host that says otherwise has the window drawn again.
    if (c.items) c.itemIndex = c.items.indexOf(text);
    stateText = '';
    modelled.add(e);
    send({ type: 'set_text', id: c.id, text });
  }

  // A read-only log of coloured lines; each line a block of its own.
  function richText(c) {
    const e = el('div', 'ctl rich');
    e.style.overflow = 'auto';
    e.style.background = '#fff';
    for (const line of c.lines) {
      const d = el('div', '', line.text || '\u00a0');
      d.style.color = line.color;
      if (line.bold) d.style.fontWeight = 'bold';
      e.append(d);
    }
    e.scrollTop = e.scrollHeight;
    return e;
  }

  function gridElement(c) {
    const e = el('div', 'ctl');
    const body = el('div', 'gridbody');
    const table = el('table');
    const head = el('tr');
    c.columns.forEach((col, i) => {
      const th = el('th', '', col.title);
      th.style.width = col.width + 'px';
      th.style.textAlign = col.align;
      if (c.titleClick) th.addEventListener('click', () => send({ type: 'title', id: c.id, column: i }));
      head.append(th);
    });
    const thead = el('thead');
    thead.append(head);
    const tbody = el('tbody');
    for (const row of c.rows) {
      const tr = el('tr', [row.recNo === c.recNo ? 'current' : '', row.selected ? 'selected' : ''].join(' ').trim());
      tr.dataset.row = row.recNo;
      row.cells.forEach((cell, i) => {
        const td = el('td', '', cell);
        td.style.textAlign = c.columns[i].align;
        td.style.background = row.color;
        td.style.color = row.textColor;
        if (row.bold) td.style.fontWeight = 'bold';
        if ((row.buttons || []).includes(i)) {
          const button = el('button', 'cellbutton', '...');
          button.title = c.columns[i].buttonHint;
          button.addEventListener('click', (ev) => { ev.stopPropagation(); send({ type: 'grid_button', id: c.id, row: row.recNo, key: row.key, column: i }); });
          td.append(button);
        }
        tr.append(td);
      });
      tr.addEventListener('click', (ev) => {
        const td = ev.target.closest('td');
        send({ type: 'select_row', id: c.id, row: row.recNo, key: row.key, ctrl: ev.ctrlKey, column: td ? [...tr.children].indexOf(td) : undefined });
      });
      tr.addEventListener('dblclick', () => send({ type: 'dblclick', id: c.id, row: row.recNo, key: row.key }));
      tbody.append(tr);
    }
    table.append(thead, tbody);
    appendFooter(table, c.footer, c.columns);
    body.append(table);
    e.append(body);
    appendPager(e, c.id, c);
    e.tabIndex = 0;
    return e;
  }

  // A footer row of texts under the columns; none without texts.
  function appendFooter(table, footer, columns) {
    if (!footer.length) return;
    const tfoot = el('tfoot');
    const tr = el('tr');
    footer.forEach((text, i) => { const td = el('td', '', text); td.style.textAlign = columns[i].align; tr.append(td); });
    tfoot.append(tr);
    table.append(tfoot);
  }

  // Pages of rows: p holds page, pages and recordCount.
  function appendPager(e, id, p) {
    if (p.pages <= 1) return;
    const pager = el('div', 'pager');
    const prev = el('button', '', '◀');
    const next = el('button', '', '▶');
    prev.disabled = p.page === 0;
    next.disabled = p.page >= p.pages - 1;
    prev.addEventListener('click', () => send({ type: 'page', id, page: p.page - 1 }));
    next.addEventListener('click', () => send({ type: 'page', id, page: p.page + 1 }));
    pager.append(prev, el('span', '', `${p.page + 1} / ${p.pages} (${p.recordCount})`), next);
    e.append(pager);
  }

  function styleCell(e, style) {
    e.style.background = style.background;
    e.style.color = style.color;
    e.style.fontWeight = style.bold ? 'bold' : 'normal';
    e.style.textDecoration = style.strike ? 'line-through' : 'none';
  }

  // One cell of the grid component: its text in the model's style, a check box,
  // the editor of the focused cell, and a button edit's buttons.
  function cxCell(c, v, row, cell, i) {
    const col = v.columns[i];
    const td = el('td');
    td.style.textAlign = col.align;
    styleCell(td, cell);
    const at = { id: c.id, row: row.recNo, key: row.key, column: i };
    const editing = v.editing && v.editing.recNo === row.recNo && v.editing.column === i;
    if (col.editor === 'check') {
      const box = el('input');
      box.type = 'checkbox';
      box.checked = cell.text === 'True';
      box.disabled = !col.editable || !c.enabled;
      box.addEventListener('click', (ev) => {
        ev.preventDefault();
        ev.stopPropagation();
        send(Object.assign({ type: 'cell_check', checked: cell.text !== 'True' }, at));
      });
      td.append(box);
    } else if (editing || (col.typing && row.recNo === v.recNo && i === v.focusedColumn && c.focused)) {
      const input = el('input', 'celleditor');
      // What the user types stays on the page until it is sent, through redraws.
      const draft = `${c.id}:${row.recNo}:${i}`;
      input.value = cellDraft.key === draft ? cellDraft.text : editing ? v.editing.text : cell.text;
      input.addEventListener('input', () => { cellDraft = { key: draft, text: input.value }; });
      if (col.editor === 'combo') {
        const list = el('datalist');
        list.id = 'l' + c.id + '-' + i;
        col.items.forEach((item) => { const o = el('option'); o.value = item; list.append(o); });
        input.setAttribute('list', list.id);
        appendList(list);
      }
      if (editing && v.editing.error) { td.classList.add('refused'); td.title = v.editing.error; }
      let sent = false;
      const post = () => {
        if (sent) return;
        sent = true;
        cellDraft = { key: null, text: '' };
        send(Object.assign({ type: 'cell_text', text: input.value }, at));
      };
      input.addEventListener('keydown', (ev) => { if (ev.key === 'Enter') { ev.preventDefault(); ev.stopPropagation(); post(); } });
      input.addEventListener('change', post);
      input.addEventListener('click', (ev) => ev.stopPropagation());
      td.append(input);
    } else {
      td.append(el('span', '', cell.text));
    }
    if (col.editor === 'button' && col.editable && cell.buttons !== false) {
      col.buttons.forEach((caption, b) => {
        const button = el('button', 'cellbutton', caption);
        if ((col.buttonHints || [])[b]) button.title = col.buttonHints[b];
        button.addEventListener('click', (ev) => { ev.stopPropagation(); send(Object.assign({ type: 'cell_button', button: b }, at)); });
        td.append(button);
      });
    }
    return td;
  }

  // The grid component's active view: bands over the column titles, group rows with
  // their summaries, data rows, the footer and the pages.
  function cxGridElement(c) {
    const e = el('div', 'ctl');
    e.tabIndex = 0;
    const v = c.view;
    if (!v) return e;
    const body = el('div', 'gridbody');
    const table = el('table');
    const thead = el('thead');
    if (v.bands.length) {
      const tr = el('tr', 'bands');
      for (const band of v.bands) {
        const th = el('th', '', band.caption);
        th.colSpan = band.span;
        styleCell(th, band.header);
        tr.append(th);
      }
      thead.append(tr);
    }
    if (v.showHeader) {
      const tr = el('tr');
      v.columns.forEach((col, i) => {
        const th = el('th', '', col.title + (col.sort === 'asc' ? ' ▲' : col.sort === 'desc' ? ' ▼' : ''));
        th.dataset.sort = col.sort;
        th.style.width = col.width + 'px';
        th.style.textAlign = col.headerAlign;
        styleCell(th, col.header);
        th.addEventListener('click', () => send({ type: 'title', id: c.id, column: i }));
        tr.append(th);
      });
      thead.append(tr);
    }
    const tbody = el('tbody');
    for (const row of v.rows) {
      if (row.group) {
        const tr = el('tr', 'group');
        const td = el('td', '', row.text);
        td.colSpan = v.columns.length;
        td.style.paddingLeft = (4 + 16 * row.level) + 'px';
        row.summaries.forEach((text, i) => { if (text) td.append(el('span', 'summary', `${v.columns[i].title}: ${text}`)); });
        tr.append(td);
        tbody.append(tr);
        continue;
      }
      const tr = el('tr', [row.recNo === v.recNo ? 'current' : '', row.selected ? 'selected' : ''].join(' ').trim());
      tr.dataset.row = row.recNo;
      row.cells.forEach((cell, i) => {
        const td = cxCell(c, v, row, cell, i);
        td.addEventListener('click', (ev) => send({ type: 'cell_click', id: c.id, row: row.recNo, key: row.key, column: i, ctrl: ev.ctrlKey }));
        tr.append(td);
      });
      tr.addEventListener('dblclick', () => send({ type: 'dblclick', id: c.id, row: row.recNo, key: row.key }));
      tbody.append(tr);
    }
    table.append(thead, tbody);
    appendFooter(table, v.footer, v.columns);
    body.append(table);
    e.append(body);
    appendPager(e, c.id, v);
    return e;
  }

  // The lookup box: the list source's rows by their list field; choosing one writes its key.
  function lookupElement(c) {
    const e = el('select', 'ctl');
    const none = el('option', '', '');
    none.value = '-1';
    e.append(none);
    c.items.forEach((item, i) => { const o = el('option', '', item); o.value = String(i); e.append(o); });
    e.value = String(c.itemIndex);
    e.dataset.key = c.keyValue;
    if (c.readOnly) e.disabled = true;
    e.addEventListener('change', () => {
      const index = parseInt(e.value, 10);
      if (index >= 0) send({ type: 'select_item', id: c.id, index });
      else e.value = String(c.itemIndex);
    });
    return e;
  }

  function controlElement(c) {
    let e;
    switch (c.kind) {
      case 'label': e = el('div', 'ctl' + (c.wordWrap ? ' wrap' : ''), caption(c.caption)); e.style.textAlign = c.textAlign;
        if (!c.transparent) e.style.background = c.color;
        e.addEventListener('click', () => send({ type: 'click', id: c.id })); break;
      case 'edit': case 'number': case 'date': e = textEntry(c, false); e.style.background = c.color; break;
      case 'memo': e = textEntry(c, true); e.style.background = c.color; break;
      case 'rich': e = richText(c); break;
      case 'button': e = el('button', 'ctl' + (c.flat ? ' flat' : ''), caption(c.caption)); if (c.down) e.style.borderStyle = 'inset';
        e.addEventListener('click', () => send({ type: 'click', id: c.id })); break;
      case 'check': case 'radio': {
        e = el('label', 'ctl');
        const box = el('input');
        box.type = c.kind === 'radio' ? 'radio' : 'checkbox';
        box.checked = c.checked;
        box.disabled = !c.enabled;
        box.addEventListener('click', (ev) => { ev.preventDefault(); send({ type: 'check', id: c.id, checked: c.kind === 'radio' ? true : !c.checked }); });
        e.append(box, el('span', '', caption(c.caption)));
        break;
      }
      case 'radiogroup': {
        e = el('fieldset', 'ctl');
        e.append(el('legend', '', caption(c.caption)));
        c.items.forEach((item, i) => {
          const row = el('label');
          const box = el('input');
          box.type = 'radio';
          box.checked = i === c.itemIndex;
          box.disabled = !c.enabled || (c.disabledItems || []).includes(i);
          box.addEventListener('click', (ev) => { ev.preventDefault(); send({ type: 'select_item', id: c.id, index: i }); });
          row.append(box, el('span', '', caption(item)));
          e.append(row);
        });
        e.style.columns = c.columns;
        break;
      }
      case 'combo': {
        if (c.lookup) {
          e = lookupElement(c);
        } else if (c.list) {
          e = el('select', 'ctl');
          c.items.forEach((item, i) => { const o = el('option', '', item); o.value = i; e.append(o); });
          e.selectedIndex = c.itemIndex;
          e.addEventListener('change', () => send({ type: 'select_item', id: c.id, index: e.selectedIndex }));
        } else {
          e = el('input', 'ctl');
          const list = el('datalist');
          list.id = 'l' + c.id;
          c.items.forEach((item) => { const o = el('option'); o.value = item; list.append(o); });
          e.setAttribute('list', list.id);
          e.value = c.text;
          e.readOnly = c.readOnly;
          e.addEventListener('input', () => sendText(e, c, e.value));
          appendList(list);
        }
        break;
      }
      case 'listbox': case 'checklist': {
        e = el('div', 'ctl');
        c.items.forEach((item, i) => {
          if (c.kind === 'checklist') {
            const row = el('label');
            const box = el('input');
            box.type = 'checkbox';
            box.checked = c.checked[i];
            box.addEventListener('click', (ev) => { ev.preventDefault(); send({ type: 'check', id: c.id, index: i, checked: !c.checked[i] }); });
            row.append(box, el('span', '', item));
            e.append(row);
          } else {
            const row = el('div', c.selected[i] ? 'sel' : '', item);
            row.addEventListener('click', (ev) => send({ type: 'select_item', id: c.id, index: i, ctrl: ev.ctrlKey }));
            e.append(row);
          }
        });
        e.tabIndex = 0;
        break;
      }
      case 'grid': e = gridElement(c); break;
      case 'cxgrid': e = cxGridElement(c); break;
      case 'image': e = el(c.src ? 'img' : 'div', 'ctl'); if (c.src) { e.src = c.src; e.style.objectFit = c.stretch ? 'fill' : 'none'; }
        e.addEventListener('click', () => send({ type: 'click', id: c.id })); break;
      case 'progress': e = el('progress', 'ctl'); e.max = c.max - c.min; e.value = c.position - c.min; break;
      case 'status': e = el('div', 'ctl'); c.panels.forEach((p) => e.append(el('span', '', p))); e.style.background = c.color; break;
      case 'group': e = el('fieldset', 'ctl'); e.append(el('legend', '', caption(c.caption))); break;
      case 'pages': {
        e = el('div', 'ctl');
        const tabs = el('div', 'tabs');
        for (const tab of c.tabs) {
          const b = el('button', tab.id === c.activePage ? 'on' : '', caption(tab.caption));
          b.dataset.tab = tab.id;
          b.disabled = !tab.enabled;
          b.addEventListener('click', () => send({ type: 'tab', id: tab.id }));
          tabs.append(b);
        }
        e.append(tabs);
        break;
      }
      case 'panel': e = el('div', 'ctl ' + c.bevel, c.children.length ? undefined : caption(c.caption));
        e.style.background = c.color; e.style.textAlign = c.textAlign; break;
      default: e = el('div', 'ctl'); if (c.kind !== 'tab') e.style.background = c.color; break;
    }
    e.dataset.id = c.id;
    e.dataset.name = c.name;
    e.dataset.kind = c.kind;
    if ('disabled' in e && !c.enabled) e.disabled = true;
    if (c.focused) e.classList.add('focused');
    applyLook(e, c);
    if (c.popup) e.addEventListener('contextmenu', (ev) => { ev.preventDefault(); menuPopup(c.popup, ev.clientX, ev.clientY); });
    // The person's focus is sent unless the state drawn has it there and no answer is due that may move it.
    if (c.windowed && c.kind !== 'form')
      e.addEventListener('focus', () => {
        if (c.enabled && !e.dataset.refocus && (!c.focused || !upToDate())) send({ type: 'focus', id: c.id });
      });
    return e;
  }

  // The children of c in its element: a child drawn before whose own state comes again the same (or differs
  // only in what a drawn control takes in place) keeps its element at its new place, the others are made.
  // Gives the children's entries by id.
  function placeChildren(container, c, width, height, drawnKids) {
    let children = c.children.filter((child) => child.visible);
    if (c.kind === 'pages') {
      children = children.filter((t) => t.id === c.activePage);
      height -= 21;
    }
    const rects = layout(children, width, height);
    const holder = c.kind === 'pages' ? sheetsOf(container) : container;
    const kept = new Map();
    for (const child of children) {
      const old = drawnKids.get(child.id);
      if (old && keepControl(old, child)) kept.set(child.id, old);
    }
    const scrolls = new Map();
    for (const [id, old] of drawnKids) {
      if (kept.get(id) === old) continue;
      scrolls.set(id, scrollOf(old.e));
      forget(old);
    }
    let next = holder.firstElementChild;
    while (next && !entryOf.has(next)) next = next.nextElementSibling;
    const kids = new Map();
    for (const child of children) {
      const entry = kept.get(child.id) || controlEntry(child);
      const e = entry.e;
      const r = rects.get(child.id);
      // A control the form gives no place stacks below the others at its own size.
      const flow = !r.left && !r.top && !r.width && !r.height;
      e.classList.toggle('flow', flow);
      if (!flow) placeControl(e, c.kind === 'pages' ? { left: 0, top: 0, width: '100%', height: '100%' } : r);
      if (e === next) next = next.nextElementSibling;
      else holder.insertBefore(e, next);
      if (scrolls.has(child.id)) scrollTo(e, scrolls.get(child.id));
      if (child.children.length || entry.kids.size) entry.kids = placeChildren(e, child, flow ? e.offsetWidth : r.width, flow ? e.offsetHeight : r.height, entry.kids);
      kids.set(child.id, entry);
    }
    return kids;
  }

  const px = (v) => (typeof v === 'number' ? v + 'px' : v);
  function placeControl(e, r) {
    e.style.left = px(r.left);
    e.style.top = px(r.top);
    e.style.width = px(r.width);
    e.style.height = px(r.height);
  }

  function sheetsOf(pages) {
    const found = pages.querySelector(':scope > .sheets');
    return found || pages.appendChild(el('div', 'sheets'));
  }

  function controlEntry(c) {
    listsMade = [];
    const entry = { e: controlElement(c), c, lists: listsMade, kids: new Map() };
    listsMade = [];
    entryOf.set(entry.e, entry);
    return entry;
  }

  // The element and the lists it put on the page go, with its children's.
  function forget(entry) {
    entry.e.remove();
    entry.lists.forEach((n) => n.remove());
    entry.kids.forEach(forget);
  }

  // A grid made again shows the rows it was scrolled to, not its top.
  function scrollOf(e) {
    const body = e.querySelector('.gridbody');
    return body && (body.scrollTop || body.scrollLeft) ? [body.scrollTop, body.scrollLeft] : null;
  }
  function scrollTo(e, at) {
    const body = at && e.querySelector('.gridbody');
    if (body) [body.scrollTop, body.scrollLeft] = at;
  }

  // Border styles the user may drag: sizeable and sizeable tool window.
  const SIZEABLE = [2, 5];

  // The corner of a sizeable window: dragged, the window follows; let go, the form takes the size.
  function sizeGrip(w, f) {
    const grip = el('div', 'grip');
    grip.addEventListener('pointerdown', (ev) => {
      ev.preventDefault();
      ev.stopPropagation();
      grip.setPointerCapture(ev.pointerId);
      const x0 = ev.clientX, y0 = ev.clientY;
      const size = (e) => [Math.max(120, Math.round(f.width + e.clientX - x0)), Math.max(60, Math.round(f.height + e.clientY - y0))];
      const move = (e) => { const [width, height] = size(e); w.style.width = width + 'px'; w.style.height = height + 'px'; };
      const up = (e) => {
        grip.removeEventListener('pointermove', move);
        grip.removeEventListener('pointerup', up);
        const [width, height] = size(e);
        if (width !== f.width || height !== f.height) send({ type: 'resize', id: f.id, width, height });
      };
      grip.addEventListener('pointermove', move);
      grip.addEventListener('pointerup', up);
    });
    return grip;
  }

  // A centred window takes the middle of the screen, the desktop's size before any window is on it.
  function placeWindow(w, f, screen) {
    const left = f.centered ? Math.max(0, (screen.width - f.width) / 2) : f.left;
    const top = f.centered ? Math.max(0, (screen.height - f.height) / 2) : f.top;
    w.style.left = left + 'px';
    w.style.top = top + 'px';
    w.style.width = f.width + 'px';
    w.style.height = f.height + 'px';
  }

  function windowElement(f, screen) {
    const w = el('div', 'window' + (f.active ? ' active' : ''));
    w.dataset.id = f.id;
    w.dataset.name = f.name;
    w.dataset.kind = 'form';
    placeWindow(w, f, screen);
    // A form without border has no title bar either.
    if (f.border !== 0) {
      const bar = el('div', 'titlebar');
      bar.append(el('span', 'caption', f.caption));
      const close = el('button', 'close', '✕');
      close.title = 'Fechar';
      close.addEventListener('click', () => send({ type: 'close', id: f.id }));
      bar.append(close);
      w.append(bar);
    }
    if (f.menu.length) {
      const menubar = el('div', 'menubar');
      for (const top of f.menu) {
        const m = el('div', 'menutop', caption(top.caption));
        m.dataset.id = top.id;
        m.dataset.name = top.name;
        m.addEventListener('click', (ev) => {
          ev.stopPropagation();
          if (!top.items.length) { send({ type: 'click', id: top.id }); return; }
          const r = m.getBoundingClientRect();
          menuPopup(top.items, r.left, r.bottom);
        });
        menubar.append(m);
      }
      w.append(menubar);
    }
    const client = el('div', 'client');
    client.style.background = f.color;
    applyLook(client, f);
    w.append(client);
    if (SIZEABLE.includes(f.border)) w.append(sizeGrip(w, f));
    // The form's pop-up also serves the controls without one of their own; text fields keep the browser's.
    if (f.popup) client.addEventListener('contextmenu', (ev) => {
      if (ev.defaultPrevented || ev.target.closest('input, textarea')) return;
      ev.preventDefault();
      menuPopup(f.popup, ev.clientX, ev.clientY);
    });
    return { w, client };
  }

  // The caption, icon and button names a message box of each kind shows.
  const BOX_TITLES = { Warning: 'Aviso', Error: 'Erro', Information: 'Informação', Confirmation: 'Confirmação' };
  const BOX_ICONS = { Warning: '!', Error: '✕', Information: 'i', Confirmation: '?' };
  const BOX_BUTTONS = { Yes: 'Sim', No: 'Não', OK: 'OK', Cancel: 'Cancelar', Abort: 'Anular', Retry: 'Repetir',
    Ignore: 'Ignorar', All: 'Todos', NoToAll: 'Não para todos', YesToAll: 'Sim para todos', Help: 'Ajuda' };

  function messageBody(body, b) {
    body.classList.add('message');
    if (BOX_ICONS[b.type]) {
      const icon = el('div', 'icon ' + b.type.toLowerCase(), BOX_ICONS[b.type]);
      icon.dataset.icon = b.type;
      body.append(icon);
    }
    body.append(el('div', 'text', b.text));
  }

  function boxElement(b, top) {
    const shade = el('div', 'shade');
    const box = el('div', 'box');
    box.dataset.box = b.id;
    box.dataset.kind = b.kind;
    const bar = el('div', 'titlebar');
    bar.append(el('span', 'caption', b.kind === 'preview' ? b.title : (b.caption || BOX_TITLES[b.type] || document.title)));
    box.append(bar);
    const body = el('div', 'boxbody');
    const buttons = el('div', 'boxbuttons');
    const answer = (extra) => send(Object.assign({ type: 'answer', box: b.id }, extra));
    const button = (text, action, isDefault) => {
      const e = el('button', '', text);
      e.addEventListener('click', action);
      if (isDefault) e.dataset.default = '1';
      buttons.append(e);
      return e;
    };
    if (b.kind === 'preview') {
      const index = Math.min(previewPage.get(b.id) || 0, b.pages.length - 1);
      const page = b.pages[index];
      if (page) body.append(page.src ? Object.assign(el('img', 'page'), { src: page.src }) : el('pre', 'page', page.text));
      const go = (n) => { previewPage.set(b.id, n); render(); };
      button('◀', () => go(index - 1)).disabled = index <= 0;
      buttons.append(el('span', 'pageno', `${index + 1} / ${b.pages.length}`));
      button('▶', () => go(index + 1)).disabled = index >= b.pages.length - 1;
      button('Imprimir', () => send({ type: 'preview', box: b.id, outcome: 'print' }));
      button('Fechar', () => send({ type: 'preview', box: b.id, outcome: 'close' }), true);
    } else if (b.kind === 'Message') {
      messageBody(body, b);
      for (const x of b.buttons) button(BOX_BUTTONS[x.caption] || x.caption, () => answer({ result: x.result }), x.result === b.default);
    } else {
      body.append(el('div', '', b.text));
      let input;
      if (b.kind === 'Print') {
        input = Object.assign(el('input'), { type: 'number', min: 1, value: 1 });
      } else if (b.kind === 'PrinterSetup') {
        input = Object.assign(el('input'), { type: 'checkbox', checked: b.value === '1' });
        input.dataset.name = 'Visualizar';
      } else {
        input = el(b.multiSelect ? 'textarea' : 'input');
        input.value = b.value;
        if (b.filter) body.append(el('div', 'filter', b.filter));
      }
      const draft = boxDraft.get(b.id);
      if (draft !== undefined) input[input.type === 'checkbox' ? 'checked' : 'value'] = draft;
      const keep = () => boxDraft.set(b.id, input.type === 'checkbox' ? input.checked : input.value);
      input.addEventListener('input', keep);
      input.addEventListener('change', keep);
      if (b.kind === 'PrinterSetup') {
        const label = el('label', '', ' Visualizar');
        label.prepend(input);
        body.append(label);
      } else {
        body.append(input);
      }
      const value = () => (b.kind === 'PrinterSetup' ? (input.checked ? '1' : '0') : input.value);
      const ok = () => answer(b.kind === 'Print' ? { result: 1, copies: parseInt(input.value, 10) || 1 } : { result: 1, value: value() });
      button('OK', ok, true);
      button('Cancelar', () => answer({ result: 2 }));
      if (top) setTimeout(() => input.focus(), 0);
    }
    box.append(body, buttons);
    shade.append(box);
    return shade;
  }

  function focusedModelControl() {
    for (const f of state.forms) {
      const stack = [...f.children];
      while (stack.length) {
        const c = stack.pop();
        if (c.focused && f.active) return c.id;
        stack.push(...c.children);
      }
    }
    return null;
  }

  // A redraw while a mouse button is held would replace the pressed control, and the release
  // would land on a new element: no click. A redraw while a pop-up menu is open would take the
  // menu away before its item is chosen. The redraw waits for the release and its click, or for
  // the menu to close.
  let pressed = false;
  let redrawHeld = false;
  function redrawHeldDone() {
    if (redrawHeld) setTimeout(() => { redrawHeld = false; render(); }, 0);
  }
  document.addEventListener('pointerdown', () => { pressed = true; }, true);
  const release = () => {
    pressed = false;
    redrawHeldDone();
  };
  document.addEventListener('pointerup', release, true);
  document.addEventListener('pointercancel', release, true);

  // A state is drawn once no action waits for its answer: the answer brings the state after it.
  function render() {
    if (!state) return;
    if (busy || queue.length) {
      showExchange();
      return;
    }
    if (pressed || openMenu) {
      redrawHeld = true;
      showExchange();
      return;
    }
    draw();
    drawn = state;
    tabbedFrom = null;
    showExchange();
  }

  // What the page drew, by window and control: the state drawn (the very object its element's handlers hold),
  // the element, the lists it put on the page and the entries of its children by id. A control the person
  // changed other than by typing into an edit (a list chosen, a cell typed) is drawn again.
  let windowsDrawn = new Map();
  const entryOf = new WeakMap();
  const modelled = new WeakSet();
  let listsMade = [];
  function appendList(list) {
    listsMade.push(list);
    document.body.append(list);
  }
  const changedByPerson = (ev) => {
    if (modelled.has(ev.target)) return;
    const e = ev.target.closest && ev.target.closest('[data-id]');
    const entry = e && entryOf.get(e);
    if (entry) entry.changed = true;
  };
  desktop.addEventListener('input', changedByPerson);
  desktop.addEventListener('change', changedByPerson);

  // Fields a state has that its element does not draw itself: the place its parent gives it, its children,
  // and for a window its stacking and focus, refreshed on every draw.
  const PLACED = new Set(['children', 'left', 'top', 'width', 'height', 'align', 'visible']);
  const WINDOW_PLACED = new Set(['children', 'left', 'top', 'centered', 'active', 'activeControl', 'focused']);
  function changedFields(drawnState, next, placed) {
    const keys = new Set([...Object.keys(drawnState), ...Object.keys(next)]);
    return [...keys].filter((k) => !placed.has(k) && JSON.stringify(drawnState[k]) !== JSON.stringify(next[k]));
  }

  // What a drawn control takes in place: its focus mark (the grid component shows its cell's editor only while
  // it has the focus), and an edit's text and caret, so that an edit typed into keeps its element, caret and
  // selection while the host's text (a mask filled in, a correction) shows.
  const TEXT_ENTRIES = ['edit', 'number', 'date', 'memo'];
  const IN_PLACE = {
    focused: (e, c) => e.classList.toggle('focused', c.focused),
    text: (e, c) => {
      const text = c.kind === 'memo' ? c.text.replace(/\r\n/g, '\n') : c.text;
      if (e.value !== text) e.value = text;
    },
    caret: (e, c) => {
      if (c.caret === undefined) delete e.dataset.caret;
      else e.dataset.caret = c.caret;
    },
  };
  const takesInPlace = (c, field) => (field === 'focused' && c.kind !== 'cxgrid') || (TEXT_ENTRIES.includes(c.kind) && field in IN_PLACE);

  // Whether the drawn control stays for the state c; if so it has taken what differs.
  function keepControl(entry, c) {
    if (entry.changed) return false;
    const fields = changedFields(entry.c, c, PLACED);
    if (!fields.every((field) => takesInPlace(c, field))) return false;
    for (const field of fields) {
      entry.c[field] = c[field];
      IN_PLACE[field](entry.e, entry.c);
    }
    return true;
  }

  // The windows of the state: the ones whose own state is the same kept, the others made empty, all put on the
  // desktop in order.
  function windowsOf(screen) {
    const kept = new Map();
    for (const f of state.forms) {
      const old = windowsDrawn.get(f.id);
      if (old && !old.changed && changedFields(old.f, f, WINDOW_PLACED).length === 0) kept.set(f.id, old);
    }
    for (const [id, old] of windowsDrawn) {
      if (kept.get(id) === old) continue;
      old.w.remove();
      old.kids.forEach(forget);
    }
    let next = desktop.firstChild;
    const windows = state.forms.map((f) => {
      let entry = kept.get(f.id);
      if (entry) entry.f = f;
      else {
        entry = Object.assign(windowElement(f, screen), { f, kids: new Map(), fresh: true });
        entryOf.set(entry.w, entry);
      }
      if (entry.w === next) next = next.nextSibling;
      else desktop.insertBefore(entry.w, next);
      return entry;
    });
    windowsDrawn = new Map(windows.map((entry) => [entry.f.id, entry]));
    return windows;
  }

  function draw() {
    const active = document.activeElement;
    const activeId = active && active.dataset ? active.dataset.id : null;
    const selection = active && 'selectionStart' in active ? [active.selectionStart, active.selectionEnd] : null;
    document.querySelectorAll('body > .shade').forEach((n) => n.remove());
    for (const id of boxDraft.keys()) if (!state.boxes.some((b) => b.id === id)) boxDraft.delete(id);
    document.title = state.title || 'talvo';
    document.body.style.cursor = state.cursor === -11 ? 'wait' : '';
    // The new windows go on the desktop empty and their client sizes are read together, so that the page is
    // laid out once for them all rather than once for each window over the controls of the ones before.
    const screen = { width: desktop.clientWidth, height: desktop.clientHeight };
    const windows = windowsOf(screen);
    windows.forEach(({ w, f }, i) => {
      const inert = Boolean((state.top && f.id !== state.top) || state.boxes.length > 0);
      placeWindow(w, f, screen);
      // The host lists the windows in the order they were shown: the last one lies on top, unless the
      // person brought another one forward (the active one).
      w.style.zIndex = 1 + i + (f.active ? 500 : 0);
      w.classList.toggle('active', f.active);
      w.classList.toggle('inert', inert);
      w.inert = inert;
    });
    const fresh = windows.filter((entry) => entry.fresh);
    const heights = fresh.map(({ client }) => client.clientHeight);
    fresh.forEach((entry, i) => {
      entry.height = heights[i] || entry.f.height - 24;
      delete entry.fresh;
    });
    windows.forEach((entry) => { entry.kids = placeChildren(entry.client, entry.f, entry.f.width - 2, entry.height, entry.kids); });
    // A cell's editor takes the focus once the page is drawn, in a window kept as in one drawn again.
    const editors = [...desktop.querySelectorAll('input.celleditor')];
    setTimeout(() => editors.forEach((input) => {
      if (input.isConnected && document.activeElement !== input) input.focus({ preventScroll: true });
    }), 0);
    state.boxes.forEach((b, i) => document.body.append(boxElement(b, i === state.boxes.length - 1)));
    if (state.boxes.length) {
      const def = document.querySelector('.shade:last-of-type button[data-default]');
      if (def && !document.querySelector('.shade:last-of-type input, .shade:last-of-type textarea')) def.focus();
      return;
    }
    const wanted = focusedModelControl() || activeId;
    const target = wanted && desktop.querySelector(`[data-id="${wanted}"]`);
    if (target) {
      target.dataset.refocus = '1';
      target.focus({ preventScroll: true });
      delete target.dataset.refocus;
      // A masked entry types where its mask goes on, whatever the caret: a caret alone goes there.
      const kept = selection && wanted === activeId;
      if (target.dataset.caret !== undefined && (!kept || selection[0] === selection[1]))
        target.setSelectionRange(Number(target.dataset.caret), Number(target.dataset.caret));
      else if (kept && 'setSelectionRange' in target && target.type !== 'number')
        try { target.setSelectionRange(selection[0], selection[1]); } catch (e) { /* not a text box */ }
    }
  }

  // The control a key goes to: the focused one, else the one Tab left, else the top form.
  function keyTarget() {
    const a = document.activeElement;
    const ctl = a && a.closest ? a.closest('[data-id]') : null;
    if (ctl && desktop.contains(ctl)) return ctl.dataset.id;
    if (tabbedFrom) return tabbedFrom;
    if (state.top) return state.top;
    const active = state.forms.find((f) => f.active) || state.forms[state.forms.length - 1];
    return active ? active.id : null;
  }

  document.addEventListener('keydown', (ev) => {
    if (!state || !token) return;
    if (openMenu && ev.key === 'Escape') { closeMenu(); return; }
    if (state.boxes.length) {
      const top = document.querySelector('.shade:last-of-type');
      if (ev.key === 'Enter' && !(ev.target.tagName === 'TEXTAREA')) {
        ev.preventDefault();
        const def = top.querySelector('button[data-default]') || top.querySelector('.boxbuttons button');
        if (def) def.click();
      } else if (ev.key === 'Escape') {
        const b = state.boxes[state.boxes.length - 1];
        ev.preventDefault();
        if (b.kind === 'preview') send({ type: 'preview', box: b.id, outcome: 'close' });
        else if (b.kind !== 'Message') send({ type: 'answer', box: b.id, result: 2 });
        else {
          const cancel = b.buttons.find((x) => x.result === 2) || b.buttons.find((x) => x.result === 7) || (b.buttons.length === 1 && b.buttons[0]);
          if (cancel) send({ type: 'answer', box: b.id, result: cancel.result });
        }
      }
      return;
    }
    const shift = (ev.shiftKey ? SHIFT : 0) | (ev.altKey ? ALT : 0) | (ev.ctrlKey ? CTRL : 0);
    const tag = ev.target.tagName;
    const typing = tag === 'INPUT' || tag === 'TEXTAREA';
    let key = KEY[ev.key];
    if (/^F([1-9]|1[0-2])$/.test(ev.key)) key = 111 + parseInt(ev.key.slice(1), 10);
    else if ((ev.ctrlKey || ev.altKey) && /^Key[A-Z]$|^Digit[0-9]$/.test(ev.code)) key = ev.code.charCodeAt(ev.code.length - 1);
    if (key === undefined) return;
    if (typing && [35, 36, 37, 39, 46].includes(key) && !shift) return;
    const id = keyTarget();
    if (!id) return;
    ev.preventDefault();
    const action = { type: 'key', id, key, shift };
    if (key === 13) action.char = '\r';
    if (key === 27) action.char = '\u001b';
    send(action);
    // The focus leaves at once, so that a click or a focus back into the control before the host answers
    // is an action of its own, sent after the Tab.
    if (key === 9 && desktop.contains(ev.target) && !ev.target.classList.contains('celleditor')) {
      tabbedFrom = id;
      ev.target.blur();
    }
  });

  document.addEventListener('click', () => closeMenu());
  window.addEventListener('resize', () => render());

  start();
})();
