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
    button.title = `${key.name} (${key.code}), keyboard: ${key.keyboard}`;
    button.addEventListener('click', () => command('/key', { name: key.name }));
    remote.append(button);
  }
  document.addEventListener('keydown', (event) => {
    if (event.target.closest('input, select, textarea') || event.ctrlKey || event.altKey || event.metaKey) return;
    const key = keys.find((k) => k.keyboard === event.key);
    if (!key) return;
    event.preventDefault();
    const button = remote.querySelector(`[data-key="${key.name}"]`);
    button.classList.add('pressed');
    setTimeout(() => button.classList.remove('pressed'), 120);
    command('/key', { name: key.name });
  });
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
    fetch('/files').then((r) => r.json()).then((files) => { view.files_ = files; render(); });
  }
}

// ---- tables ----

function satelliteName(tables, index) {
  return tables.satellites[index]?.name ?? index;
}

function frequencyOf(tables, service) {
  const tp = tables.transponders.find((t) => t.satellite === service.satellite && t.index === service.transponder);
  return tp ? `${tp.frequency} ${tp.polarisation ?? ''}`.trim() : '?';
}

function serviceName(tables, ref) {
  if (!ref) return '';
  const [type, index] = ref.tv !== undefined ? ['tv', ref.tv] : ['radio', ref.radio];
  const list = type === 'tv' ? tables.tvServices : tables.radioServices;
  return `${type} ${index + 1} ${list[index]?.name ?? '?'}`;
}

const serviceColumns = [
  ['No.', (r, i) => i + 1], ['Name', (r) => r.name], ['Provider', (r) => r.provider],
  ['Satellite', (r, i, t) => satelliteName(t, r.satellite)], ['Transponder', (r) => r.transponder],
  ['Frequency', (r, i, t) => frequencyOf(t, r)], ['Service ID', (r) => r.serviceId], ['PMT', (r) => r.pmtPid],
  ['PCR', (r) => r.pcrPid], ['Tuners', (r) => r.tuners], ['Scrambled', (r) => (r.scrambled ? 'yes' : '')],
];

const columns = {
  tvServices: serviceColumns,
  radioServices: serviceColumns,
  transponders: [
    ['Satellite', (r, i, t) => satelliteName(t, r.satellite)], ['No.', (r) => r.index], ['Frequency', (r) => r.frequency],
    ['Pol.', (r) => r.polarisation], ['Symbol rate', (r) => r.symbolRate], ['System', (r) => r.system],
    ['Modulation', (r) => r.modulation], ['Ident A', (r) => r.identA], ['Ident B', (r) => r.identB],
  ],
  satellites: [['No.', (r, i) => i], ['Name', (r) => r.name], ['Position', (r) => r.position],
    ['Transponders', (r) => r.transponderCount]],
  favourites: [['Group', (r) => r.name],
    ['Services', (r, i, t) => (r.services ?? []).map((s) => serviceName(t, s)).join(', ')]],
  timers: [['No.', (r, i) => i + 1], ['Start', (r) => r.start], ['Minutes', (r) => r.duration],
    ['Service', (r, i, t) => serviceName(t, r.service)], ['File', (r) => r.fileName], ['Status', (r) => r.status],
    ['Tuner', (r) => r.tuner]],
};

function renderTable(name) {
  const { tables, changed, latest } = view.data;
  const rows = tables[name] ?? [];
  const cols = columns[name];
  const changedSet = new Set(changed[name] ?? []);
  const latestSet = new Set(latest[name] ?? []);
  const filter = $('filter').value.trim().toLowerCase();
  const onlyChanged = $('only-changed').checked;
  $('change-count').textContent = `${rows.length} rows, ${changedSet.size} changed since the start`;
  const body = [];
  rows.forEach((row, i) => {
    if (onlyChanged && !changedSet.has(i)) return;
    const cells = cols.map(([, cell]) => escapeHtml(cell(row, i, tables)));
    if (filter && !cells.join(' ').toLowerCase().includes(filter)) return;
    const mark = latestSet.has(i) ? 'changed latest' : changedSet.has(i) ? 'changed' : '';
    body.push(`<tr class="${mark}" data-row="${i}"><td>${cells.join('</td><td>')}</td></tr>`);
  });
  const head = cols.map(([title]) => `<th>${title}</th>`).join('');
  $('panel').innerHTML = `<table id="table-${name}"><thead><tr>${head}</tr></thead><tbody>${body.join('')}</tbody></table>`;
  $('panel').querySelector('tr.latest')?.scrollIntoView({ block: 'center' });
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
