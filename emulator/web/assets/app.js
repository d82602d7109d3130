// The emulator's page: follows the receiver through /events and sends keys and commands.
'use strict';

const view = { frame: -1, tables: -1, files: -1, tab: 'tvServices', data: null, files_: null, service: null };
const $ = (id) => document.getElementById(id);

function escapeHtml(text) {
  return String(text ?? '').replace(/[&<>"]/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;' }[c]));
}

async function command(path, body) {
  const answer = await fetch(path, {
    method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(body),
  });
  if (!answer.ok) $('status-message').textContent = (await answer.json()).error ?? `${path}: ${answer.status}`;
}

// ---- the remote control ----

async function buildRemote() {
  const keys = await (await fetch('/keys')).json();
  const remote = $('remote');
  for (const key of keys) {
    const button = document.createElement('button');
    button.type = 'button';
    button.dataset.key = key.name;
    button.textContent = key.label;
    button.title = `${key.name} (${key.code}), keyboard: ${key.keyboard.join(' or ')}`;
    button.addEventListener('click', () => command('/key', { name: key.name }));
    remote.append(button);
  }
  document.addEventListener('keydown', (event) => {
    if (event.target.closest('input, select, textarea') || event.ctrlKey || event.altKey || event.metaKey) return;
    const key = keys.find((k) => k.keyboard.includes(event.key));
    if (!key) return;
    event.preventDefault();
    const button = remote.querySelector(`[data-key="${key.name}"]`);
    button.classList.add('pressed');
    setTimeout(() => button.classList.remove('pressed'), 120);
    command('/key', { name: key.name });
  });
  $('key-hint').textContent = `Keyboard (the same keys as rcvemu --interactive): ${keyHelp(keys)}.`;
}

function keyHelp(keys) {
  const word = (typed) => ({ Escape: 'Esc', ArrowUp: 'Up', ArrowDown: 'Down', ArrowLeft: 'Left', ArrowRight: 'Right' }[typed] ?? typed);
  return keys.filter((k) => !/^[0-9]$/.test(k.name))
    .map((k) => `${k.keyboard.map(word).join('/')} ${k.name}`).concat(['0-9 digits']).join(', ');
}

// ---- status and screen ----

function showStatus(summary) {
  const s = summary.status;
  $('status-tick').textContent = s.tick;
  $('status-screen').textContent = s.screen ?? (s.windows > 0 ? `${s.windows} window(s)` : 'none');
  $('status-stop').textContent = s.stopReason;
  $('status-boot').textContent = s.bootReason;
  $('status-message').textContent = s.message ?? '';
  $('boot').textContent = s.booted ? 'Restart with the plug-in' : 'Boot with the plug-in';
  const overlay = $('tv-overlay');
  overlay.hidden = s.booted && !s.poweredDown;
  overlay.textContent = s.poweredDown ? 'receiver powered down' : 'receiver off';
  document.body.dataset.stop = s.stopReason;
  document.body.dataset.screen = $('status-screen').textContent;
  document.body.dataset.frame = String(summary.frame);
  if (String(s.speed) !== $('speed').value) $('speed').value = String(s.speed);
}

function onSummary(summary) {
  showStatus(summary);
  if (summary.frame !== view.frame) {
    view.frame = summary.frame;
    $('screen').src = `/screen.png?frame=${summary.frame}`;
  }
  if (summary.tables !== view.tables) {
    view.tables = summary.tables;
    fetch('/tables').then((r) => r.json()).then((data) => { view.data = data; render(); });
  }
  if (summary.files !== view.files) {
    view.files = summary.files;
    fetch('/files').then((r) => r.json()).then((files) => { view.files_ = files; renderOutcomes(files.outcomes); render(); });
  }
}

// ---- tables ----

function satelliteName(tables, index) {
  return tables.satellites[index]?.name ?? index;
}

function frequencyOf(service) {
  return service.frequency !== undefined ? `${service.frequency} ${service.polarisation ?? ''}`.trim() : '?';
}

function serviceName(tables, ref) {
  if (!ref) return '';
  const [type, index] = ref.tv !== undefined ? ['tv', ref.tv] : ['radio', ref.radio];
  const list = type === 'tv' ? tables.tvServices : tables.radioServices;
  return `${type} ${index + 1} ${list[index]?.name ?? '?'}`;
}

// [title, cell, minor]: minor columns give way first on a narrow page.
const serviceColumns = [
  ['No.', (r, i) => i + 1], ['Name', (r) => r.name], ['Provider', (r) => r.provider, true],
  ['Satellite', (r, i, t) => satelliteName(t, r.satellite)], ['Transponder', (r) => r.transponder],
  ['Frequency', (r) => frequencyOf(r)], ['Service ID', (r) => r.serviceId], ['PMT', (r) => r.pmtPid],
  ['PCR', (r) => r.pcrPid], ['Tuners', (r) => r.tuners, true], ['Scrambled', (r) => (r.scrambled ? 'yes' : ''), true],
];

const columns = {
  tvServices: serviceColumns,
  radioServices: serviceColumns,
  transponders: [
    ['Satellite', (r, i, t) => satelliteName(t, r.satellite)], ['No.', (r) => r.index], ['Frequency', (r) => r.frequency],
    ['Pol.', (r) => r.polarisation], ['Symbol rate', (r) => r.symbolRate], ['System', (r) => r.system],
    ['Modulation', (r) => r.modulationName ?? r.modulation], ['Ident A', (r) => r.identA], ['Ident B', (r) => r.identB],
  ],
  satellites: [['No.', (r, i) => i], ['Name', (r) => r.name], ['Position', (r) => r.position],
    ['Transponders', (r) => r.transponderCount]],
  favourites: [['Group', (r) => r.name],
    ['Services', (r, i, t) => (r.services ?? []).map((s) => serviceName(t, s)).join(', ')]],
  timers: [['No.', (r, i) => i + 1], ['Start', (r) => r.start], ['Minutes', (r) => r.duration],
    ['Service', (r, i, t) => serviceName(t, r.service)], ['File', (r) => r.fileName], ['Status', (r) => r.status],
    ['Tuner', (r) => r.tuner]],
};

// A cell's text, and, where the row held something else before, the old value struck through.
function cellHtml(column, row, i, tables, change) {
  const [title, cell] = column;
  const now = String(cell(row, i, tables) ?? '');
  let html = escapeHtml(now);
  if (change?.was && title !== 'No.') {
    const before = String(cell({ ...row, ...change.was }, i, tables) ?? '');
    if (before !== now) html = `<del>${escapeHtml(before)}</del> <ins>${html}</ins>`;
  }
  if (change?.replaced && title === 'Name')
    html += `<span class="replaced">replaced ${change.replacedRow + 1} ${escapeHtml(change.replaced.name)}</span>`;
  if (change?.inserted && title === 'Name') html += '<span class="replaced">inserted</span>';
  return html;
}

function renderTable(name) {
  const { tables, changed, latest, cells } = view.data;
  const rows = tables[name] ?? [];
  const cols = columns[name];
  const changedSet = new Set(changed[name] ?? []);
  const latestSet = new Set(latest[name] ?? []);
  const changeOf = new Map((cells?.[name] ?? []).map((c) => [c.row, c]));
  const filter = $('filter').value.trim().toLowerCase();
  const onlyChanged = $('only-changed').checked;
  $('change-count').textContent = `${rows.length} rows, ${changedSet.size} changed since the start`;
  const body = [];
  rows.forEach((row, i) => {
    if (onlyChanged && !changedSet.has(i)) return;
    if (filter && !cols.map(([, cell]) => String(cell(row, i, tables) ?? '')).join(' ').toLowerCase().includes(filter)) return;
    const cellsHtml = cols.map((c) => `<td${c[2] ? ' class="minor"' : ''}>${cellHtml(c, row, i, tables, changeOf.get(i))}</td>`);
    const mark = latestSet.has(i) ? 'changed latest' : changedSet.has(i) ? 'changed' : '';
    body.push(`<tr class="${mark}" data-row="${i}">${cellsHtml.join('')}</tr>`);
  });
  const head = cols.map(([title, , minor]) => `<th${minor ? ' class="minor"' : ''}>${title}</th>`).join('');
  $('panel').innerHTML = `<table id="table-${name}"><thead><tr>${head}</tr></thead><tbody>${body.join('')}</tbody></table>`;
  $('panel').querySelector('tr.latest')?.scrollIntoView({ block: 'center' });
}

// ---- what the walk did ----

function renderOutcomes(outcomes) {
  const panel = $('outcomes');
  panel.hidden = !outcomes || outcomes.length === 0;
  if (panel.hidden) return;
  const counts = {};
  for (const o of outcomes) counts[o.outcome] = (counts[o.outcome] ?? 0) + 1;
  $('outcome-counts').textContent = Object.entries(counts).map(([what, n]) => `${n} ${what}`).join(', ');
  panel.querySelector('tbody').innerHTML = outcomes.map((o) =>
    `<tr data-record="${o.record}"><td>${o.record}</td><td>${escapeHtml(o.service)}${o.type ? ` (${escapeHtml(o.type)})` : ''}</td>`
    + `<td class="outcome-${o.outcome.replace(/ /g, '-')}">${escapeHtml(o.text)}</td></tr>`).join('');
}

function renderText(file, title) {
  if (!file) return;
  const text = typeof file === 'string' ? file : file.text;
  const where = typeof file === 'string' ? title : file.path || `${title}: no file yet`;
  $('panel').innerHTML = `<h2>${escapeHtml(where)}</h2><pre id="text-${title}">${escapeHtml(text)}</pre>`;
}

function renderService() {
  const s = view.service;
  if (!s) {
    $('panel').innerHTML = '<p>loading…</p>';
    return;
  }
  const records = s.records
    ? `<table id="service-records"><thead><tr><th>Entry</th><th>Record</th></tr></thead><tbody>${s.records
      .map((r) => `<tr><td>${escapeHtml(r.entry)}</td><td>${escapeHtml(r.summary ?? r.problem)}</td></tr>`).join('')}</tbody></table>`
    : `<p class="error">${escapeHtml(s.recordsError)}</p>`;
  const submissions = s.submissions !== undefined ? `<pre id="service-submissions">${escapeHtml(s.submissions || 'none')}</pre>`
    : `<p class="error">${escapeHtml(s.submissionsError ?? '')}</p>`;
  $('panel').innerHTML = `<h2>Records published by ${escapeHtml(s.url ?? 'no service')}</h2>${records}
    <h2>Submissions</h2>${submissions}<p><button type="button" id="service-refresh">Refresh</button></p>`;
  $('service-refresh').addEventListener('click', loadService);
}

async function loadService() {
  view.service = null;
  render();
  view.service = await (await fetch('/service')).json();
  render();
}

function render() {
  const tab = view.tab;
  $('table-tools').hidden = !(tab in columns);
  if (tab in columns) {
    if (view.data) renderTable(tab);
  } else if (tab === 'service') {
    renderService();
  } else if (view.files_) {
    renderText(view.files_[tab], tab);
  }
}

// ---- wiring ----

function wire() {
  $('boot').addEventListener('click', () => command('/boot', { reason: $('boot-reason').value }));
  $('start-walk').addEventListener('click', async () => {
    await command('/speed', { factor: 10 });
    await command('/boot', { reason: $('boot-reason').value });
  });
  $('speed').addEventListener('change', () => command('/speed', { factor: Number($('speed').value) }));
  for (const button of document.querySelectorAll('[data-advance]'))
    button.addEventListener('click', () => command('/speed', { advance: Number(button.dataset.advance) }));
  $('set-state').addEventListener('click', () =>
    command('/state', { state: Number($('state').value), subState: Number($('substate').value) }));
  for (const button of document.querySelectorAll('#tabs button')) {
    button.addEventListener('click', () => {
      document.querySelector('#tabs .active')?.classList.remove('active');
      button.classList.add('active');
      view.tab = button.dataset.tab;
      if (view.tab === 'service') loadService(); else render();
    });
  }
  $('filter').addEventListener('input', render);
  $('only-changed').addEventListener('change', render);
  const events = new EventSource('/events');
  events.onmessage = (event) => onSummary(JSON.parse(event.data));
  events.onerror = () => { $('status-message').textContent = 'connection to the emulator lost; retrying'; };
}

buildRemote();
wire();
