// Smart playlists: the tracks that meet rules on tags and plays, chosen again each time one is
// opened; and the editor of their rules (field, operator, value; all or any; groups one level
// deep; a limit and an order).
import { lib } from './library.mjs';
import { SMART_FIELDS, SMART_OPS, SMART_ORDERS, SMART_STARTERS, smartValid, smartSelect } from './smart-rules.mjs';
import { playsStats } from './plays.mjs';

export const smartStarters = () => SMART_STARTERS;
export const smartIsStarter = id => SMART_STARTERS.some(s => s.id === id);

// The tracks the smart playlist holds now.
export async function smartTracks(smart) {
  const stats = await playsStats();
  return smartSelect(smart, lib.tracks, path => stats.get(path), Date.now());
}

const smartKind = field => SMART_FIELDS.find(f => f.value === field)?.kind || 'text';

function smartSelectOf(className, options, value, label) {
  const select = document.createElement('select');
  select.className = className;
  select.setAttribute('aria-label', label);
  for (const option of options) select.add(new Option(option.label, option.value));
  if (value !== undefined) select.value = value;
  return select;
}

// The value field suits the field and operator: text, a number, a date, or days.
function smartValueInput(row, value) {
  const field = row.querySelector('.sm-field').value;
  const op = row.querySelector('.sm-op').value;
  const kind = smartKind(field);
  const input = document.createElement('input');
  input.className = 'sm-value';
  input.setAttribute('aria-label', kind === 'date' && op === 'inLast' ? 'Days' : 'Value');
  input.type = kind === 'text' ? 'text' : kind === 'date' && op !== 'inLast' ? 'date' : 'number';
  if (value !== undefined && value !== null) {
    input.value = input.type === 'date' ? new Date(value).toISOString().slice(0, 10) : String(value);
  }
  row.querySelector('.sm-value')?.replaceWith(input) ?? row.querySelector('.sm-remove').before(input);
}

function smartOpSelect(row, op) {
  const select = smartSelectOf('sm-op', SMART_OPS[smartKind(row.querySelector('.sm-field').value)], op, 'Operator');
  const old = row.querySelector('.sm-op');
  if (old) old.replaceWith(select); else row.querySelector('.sm-field').after(select);
  if (op === undefined || select.value !== op) select.selectedIndex = 0;
}

function smartRuleRow(rule = { field: 'artist', op: 'contains', value: '' }) {
  const row = document.createElement('div');
  row.className = 'row sm-rule';
  const remove = document.createElement('button');
  remove.type = 'button';
  remove.className = 'btn sm-remove';
  remove.textContent = '✕';
  remove.setAttribute('aria-label', 'Remove the rule');
  remove.addEventListener('click', () => row.remove());
  row.append(smartSelectOf('sm-field', SMART_FIELDS, rule.field, 'Field'), remove);
  smartOpSelect(row, rule.op);
  smartValueInput(row, rule.value);
  row.addEventListener('change', e => {
    if (e.target.classList.contains('sm-field')) { smartOpSelect(row); smartValueInput(row); }
    else if (e.target.classList.contains('sm-op')) smartValueInput(row, row.querySelector('.sm-value').value || undefined);
  });
  return row;
}

function smartGroup(group = { match: 'all', rules: [{ field: 'artist', op: 'contains', value: '' }] }) {
  const box = document.createElement('fieldset');
  box.className = 'sm-group';
  const legend = document.createElement('legend');
  legend.append('Group: ', smartSelectOf('sm-match', [{ value: 'all', label: 'all of' }, { value: 'any', label: 'any of' }], group.match, 'The group matches'));
  const rules = document.createElement('div');
  rules.className = 'sm-rules';
  rules.append(...group.rules.map(rule => smartRuleRow(rule)));
  const add = document.createElement('button');
  add.type = 'button';
  add.className = 'btn sm-add-inner';
  add.textContent = '+ Rule in the group';
  add.addEventListener('click', () => rules.appendChild(smartRuleRow()));
  const remove = document.createElement('button');
  remove.type = 'button';
  remove.className = 'btn';
  remove.textContent = 'Remove the group';
  remove.addEventListener('click', () => box.remove());
  box.append(legend, rules, add, remove);
  return box;
}

function smartReadRule(row) {
  const field = row.querySelector('.sm-field').value;
  const op = row.querySelector('.sm-op').value;
  const input = row.querySelector('.sm-value');
  const kind = smartKind(field);
  let value = input.value;
  if (input.type === 'date') value = input.value ? Date.parse(input.value) : NaN;
  else if (kind !== 'text') value = input.value === '' ? NaN : Number(input.value);
  else value = value.trim();
  return { field, op, value };
}

// The smart playlist the form describes (id kept from the one edited).
function smartRead(form) {
  const rules = [...form.querySelector('.sm-rules').children].map(el => (el.classList.contains('sm-group')
    ? { match: el.querySelector('.sm-match').value, rules: [...el.querySelector('.sm-rules').children].map(smartReadRule) }
    : smartReadRule(el)));
  const limit = form.querySelector('#smLimit').value;
  return {
    ...(form.editing || {}),
    kind: 'smart',
    name: form.querySelector('#smName').value.trim(),
    match: form.querySelector('#smMatch').value,
    rules,
    limit: limit === '' ? null : Number(limit),
    order: form.querySelector('#smOrder').value,
  };
}

// Builds the editor into box; save(smart) stores what it was given, and resolves true once
// stored; error(text) says what is wrong.
export function smartEditorBuild(box, { save, error }) {
  box.innerHTML = `<form class="pl-smart-form" id="smEditor" novalidate hidden>
      <div class="row"><input type="text" id="smName" maxlength="200" autocomplete="off" aria-label="Smart playlist name">
        <label>Tracks that match <select id="smMatch"><option value="all">all</option><option value="any">any</option></select> of:</label></div>
      <div class="sm-rules"></div>
      <div class="row">
        <button class="btn" type="button" id="smAddRule">+ Rule</button>
        <button class="btn" type="button" id="smAddGroup">+ Group</button>
        <label>Limit <input type="number" id="smLimit" min="1" step="1" placeholder="none"></label>
        <label>Order <select id="smOrder"></select></label>
      </div>
      <div class="row"><button class="btn" type="submit">Save</button><button class="btn" type="button" id="smCancel">Cancel</button></div>
    </form>`;
  const form = box.firstElementChild;
  for (const order of SMART_ORDERS) form.querySelector('#smOrder').add(new Option(order.label, order.value));
  const rules = form.querySelector('.sm-rules');
  form.querySelector('#smAddRule').addEventListener('click', () => rules.appendChild(smartRuleRow()));
  form.querySelector('#smAddGroup').addEventListener('click', () => rules.appendChild(smartGroup()));
  form.querySelector('#smCancel').addEventListener('click', () => { form.hidden = true; });
  form.addEventListener('submit', async e => {
    e.preventDefault();
    const smart = smartRead(form);
    const wrong = smartValid(smart);
    if (wrong) { error(wrong); return; }
    if (await save(smart)) form.hidden = true;
  });
}

// Opens the editor on smart (a stored one), or on a new one.
export function smartEditorOpen(smart = null) {
  const form = document.getElementById('smEditor');
  form.editing = smart && { id: smart.id, created: smart.created };
  const shown = smart || { name: 'New smart playlist', match: 'all', rules: [{ field: 'artist', op: 'contains', value: '' }], limit: null, order: 'artist' };
  form.querySelector('#smName').value = shown.name;
  form.querySelector('#smMatch').value = shown.match;
  form.querySelector('#smLimit').value = shown.limit ?? '';
  form.querySelector('#smOrder').value = shown.order;
  form.querySelector('.sm-rules').replaceChildren(...shown.rules.map(rule => (Array.isArray(rule.rules) ? smartGroup(rule) : smartRuleRow(rule))));
  form.hidden = false;
  form.querySelector('#smName').focus();
}
