// The editing commands of the HTML editor, run in the page over the web channel. The document
// itself is edited by the browser (design mode and execCommand); tables and positioned elements
// are handled here. Every change of selection or content sends the command states back.
(function () {
  'use strict';
  if (window.qivEditor) return;

  var bridge = null;

  // Commands the browser runs itself: id -> execCommand name.
  var native = {
    5000: 'bold', 5023: 'italic', 5048: 'underline',
    5025: 'justifyLeft', 5024: 'justifyCenter', 5026: 'justifyRight',
    5018: 'indent', 5031: 'outdent', 5030: 'insertOrderedList', 5051: 'insertUnorderedList',
    5034: 'removeFormat', 5004: 'delete', 5003: 'cut', 5002: 'copy', 5032: 'paste',
    5049: 'undo', 5033: 'redo', 5035: 'selectAll'
  };
  // Those whose state can be on.
  var latching = { 5000: 1, 5023: 1, 5048: 1, 5025: 1, 5024: 1, 5026: 1, 5030: 1, 5051: 1 };
  var tableCommands = [5021, 5007, 5020, 5006, 5019, 5005, 5029, 5047];
  var layerCommands = [5041, 5040, 5037, 5036, 5038, 5039, 5027];
  var plainCommands = [5008, 5009, 5016, 5017, 5022];
  // Commands that set a value on the selection: id -> the execCommand name whose state they follow.
  var setters = { 5042: 'backColor', 5043: 'formatBlock', 5044: 'fontName', 5045: 'fontSize', 5046: 'foreColor' };

  function designing() { return document.designMode === 'on'; }

  function selectionNode() {
    var sel = window.getSelection();
    if (!sel || sel.rangeCount === 0) return null;
    var node = sel.getRangeAt(0).startContainer;
    return node.nodeType === 1 ? node : node.parentElement;
  }

  function closest(node, test) {
    while (node && node !== document.body && node !== document.documentElement) {
      if (node.nodeType === 1 && test(node)) return node;
      node = node.parentElement;
    }
    return null;
  }

  function currentCell() {
    return closest(selectionNode(), function (n) { return n.tagName === 'TD' || n.tagName === 'TH'; });
  }

  // The element a positioning command works on: the positioned one around the caret, else the
  // innermost block.
  function layerElement() {
    var node = selectionNode();
    var positioned = closest(node, function (n) { return n.style && n.style.position === 'absolute'; });
    if (positioned) return positioned;
    return closest(node, function (n) { return getComputedStyle(n).display !== 'inline'; });
  }

  function cssColorToHtml(value) {
    var m = /rgba?\((\d+),\s*(\d+),\s*(\d+)(?:,\s*([\d.]+))?\)/.exec(value || '');
    if (!m) return /^#[0-9a-f]{6}$/i.test(value || '') ? value.toUpperCase() : '';
    if (m[4] !== undefined && parseFloat(m[4]) === 0) return '';
    function hex(n) { var h = (+n).toString(16).toUpperCase(); return h.length < 2 ? '0' + h : h; }
    return '#' + hex(m[1]) + hex(m[2]) + hex(m[3]);
  }

  function status(id) {
    if (!designing()) return 1;
    // A script may not use the clipboard, so the browser calls these disabled; the editor runs
    // them through the view, which may.
    if (id === 5003 || id === 5002 || id === 5032) {
      var sel = window.getSelection();
      if (!sel || sel.rangeCount === 0 || !selectionNode()) return 1;
      return id === 5032 || !sel.isCollapsed ? 3 : 1;
    }
    var name = native[id] || setters[id];
    if (name) {
      var enabled;
      try { enabled = document.queryCommandEnabled(name); } catch (e) { enabled = false; }
      if (!enabled) return 1;
      if (latching[id]) {
        try { if (document.queryCommandState(name)) return 7; } catch (e) {}
      }
      return 3;
    }
    if (tableCommands.indexOf(id) >= 0) {
      var cell = currentCell();
      if (!cell) return 1;
      if (id === 5029) return cell.nextElementSibling ? 3 : 1;
      if (id === 5047) return cell.colSpan > 1 ? 3 : 1;
      return 3;
    }
    if (id === 5028) {
      var el = layerElement();
      if (!el) return 1;
      return el.style.position === 'absolute' ? 7 : 3;
    }
    if (layerCommands.indexOf(id) >= 0) {
      var layer = layerElement();
      if (!layer || layer.style.position !== 'absolute') return 1;
      if (id === 5027 && layer.hasAttribute('data-locked')) return 7;
      return 3;
    }
    if (plainCommands.indexOf(id) >= 0) return 3;
    return 1;
  }

  function snapshot() {
    var states = {};
    var all = Object.keys(native).concat(Object.keys(setters)).map(Number)
      .concat(tableCommands, layerCommands, plainCommands, [5028]);
    all.forEach(function (id) { states[id] = status(id); });
    var on = designing() && selectionNode() !== null;
    var values = {};
    function read(id, name, convert) {
      var v = '';
      try { v = document.queryCommandValue(name); } catch (e) { v = ''; }
      v = convert ? convert(v) : v;
      states[id] = on ? (v === '' ? 11 : 3) : 1;
      values[id] = v;
    }
    read(5013, 'fontName', function (v) { return (v || '').split(',')[0].replace(/^["']|["']$/g, '').trim(); });
    read(5014, 'fontSize', function (v) { return v ? String(v) : ''; });
    read(5011, 'formatBlock', function (v) { return (v || '').toLowerCase(); });
    read(5015, 'foreColor', cssColorToHtml);
    read(5010, 'backColor', cssColorToHtml);
    if (on) {
      // No colour of its own is still a colour the button can show.
      if (states[5010] === 11) states[5010] = 3;
      if (states[5015] === 11) states[5015] = 3;
    }
    return { states: states, values: values };
  }

  // The document's own scripts are off, and with them its timers and event listeners, also this
  // world's; microtasks, mutation observers and the channel still run here. So the states go in a
  // microtask, typing is seen through the changes it makes, and the editor asks for a report after
  // its own calls and after each key and mouse button let go.
  var pending = false;
  function report() {
    if (!bridge || pending) return;
    pending = true;
    Promise.resolve().then(function () {
      pending = false;
      bridge.stateChanged(snapshot());
    });
  }

  function changed() {
    if (bridge) bridge.contentChanged();
    report();
  }

  // ---- tables

  function rowCells(row) { return Array.prototype.slice.call(row.cells); }

  function newCell(like) {
    var cell = document.createElement(like ? like.tagName : 'TD');
    if (like) {
      for (var i = 0; i < like.attributes.length; ++i) {
        var a = like.attributes[i];
        if (a.name !== 'colspan' && a.name !== 'rowspan') cell.setAttribute(a.name, a.value);
      }
    }
    // An empty cell holds the line break the browser keeps in an empty block; typing replaces it,
    // where a space would stay beside what is typed.
    cell.innerHTML = '<br>';
    return cell;
  }

  function tableCommand(id) {
    var cell = currentCell();
    if (!cell) return;
    var row = cell.parentElement;
    var table = closest(row, function (n) { return n.tagName === 'TABLE'; });
    var index = cell.cellIndex;
    var rows = table ? Array.prototype.slice.call(table.rows) : [row];
    switch (id) {
      case 5021: { // insert row below
        var tr = document.createElement('TR');
        rowCells(row).forEach(function (c) { var n = newCell(c); n.colSpan = c.colSpan; tr.appendChild(n); });
        row.parentElement.insertBefore(tr, row.nextSibling);
        break;
      }
      case 5007: row.parentElement.removeChild(row); break;
      case 5020: // insert column to the right
        rows.forEach(function (r) {
          var c = r.cells[Math.min(index, r.cells.length - 1)];
          if (c) r.insertBefore(newCell(c), c.nextSibling); else r.appendChild(newCell(null));
        });
        break;
      case 5006:
        rows.forEach(function (r) { if (r.cells[index]) r.removeChild(r.cells[index]); });
        break;
      case 5019: row.insertBefore(newCell(cell), cell.nextSibling); break;
      case 5005: row.removeChild(cell); break;
      case 5029: { // merge with the next cell of the row
        var next = cell.nextElementSibling;
        if (!next) return;
        cell.innerHTML = cell.innerHTML + ' ' + next.innerHTML;
        cell.colSpan = cell.colSpan + next.colSpan;
        row.removeChild(next);
        break;
      }
      case 5047: { // split a merged cell back into single cells
        var span = cell.colSpan;
        cell.colSpan = 1;
        for (var k = 1; k < span; ++k) row.insertBefore(newCell(cell), cell.nextSibling);
        break;
      }
    }
    if (table && table.rows.length === 0) table.parentElement.removeChild(table);
    changed();
  }

  // ---- positioned elements

  function zIndexes() {
    var all = Array.prototype.slice.call(document.querySelectorAll('*')).filter(function (n) {
      return n.style && n.style.position === 'absolute';
    });
    return all.map(function (n) { return parseInt(n.style.zIndex || '0', 10) || 0; });
  }

  function layerCommand(id) {
    var el = layerElement();
    if (!el) return;
    var z = parseInt(el.style.zIndex || '0', 10) || 0;
    switch (id) {
      case 5028:
        if (el.style.position === 'absolute') {
          el.style.position = ''; el.style.left = ''; el.style.top = ''; el.style.zIndex = '';
        } else {
          var r = el.getBoundingClientRect();
          el.style.position = 'absolute';
          el.style.left = (r.left + window.scrollX) + 'px';
          el.style.top = (r.top + window.scrollY) + 'px';
          el.style.zIndex = String(Math.max.apply(null, [0].concat(zIndexes())) + 1);
        }
        break;
      case 5041: el.style.zIndex = String(Math.max.apply(null, [z].concat(zIndexes())) + 1); break;
      case 5040: el.style.zIndex = String(Math.min.apply(null, [z].concat(zIndexes())) - 1); break;
      case 5037: el.style.zIndex = String(z + 1); break;
      case 5036: el.style.zIndex = String(z - 1); break;
      case 5038: el.style.zIndex = String(-1 - Math.abs(z)); break;
      case 5039: el.style.zIndex = String(1 + Math.abs(z)); break;
      case 5027:
        if (el.hasAttribute('data-locked')) el.removeAttribute('data-locked'); else el.setAttribute('data-locked', '1');
        break;
    }
    changed();
  }

  // ---- what the program calls

  window.qivEditor = {
    exec: function (id, value) {
      var name = native[id];
      if (name) { document.execCommand(name, false, null); changed(); return; }
      if (tableCommands.indexOf(id) >= 0) { tableCommand(id); return; }
      if (id === 5028 || layerCommands.indexOf(id) >= 0) { layerCommand(id); return; }
      switch (id) {
        case 5043: // a block format given as a tag name, or a list command
          if (value === 'ol') document.execCommand('insertOrderedList');
          else if (value === 'ul') document.execCommand('insertUnorderedList');
          else document.execCommand('formatBlock', false, '<' + value + '>');
          break;
        case 5044: document.execCommand('fontName', false, value); break;
        case 5045: document.execCommand('fontSize', false, String(value)); break;
        case 5046:
          document.execCommand('styleWithCSS', false, value === '');
          document.execCommand('foreColor', false, value === '' ? 'inherit' : value);
          document.execCommand('styleWithCSS', false, false);
          break;
        case 5042:
          document.execCommand('styleWithCSS', false, true);
          document.execCommand('backColor', false, value === '' ? 'transparent' : value);
          document.execCommand('styleWithCSS', false, false);
          break;
        case 5016: if (value) document.execCommand('createLink', false, value); break;
        case 5017: if (value) document.execCommand('insertImage', false, value); break;
        case 5008: if (value) window.find(value); break;
        default: return;
      }
      changed();
    },
    // What the font dialog changed: the name, the size 1 to 7, each style on or off, the colour;
    // what it does not name stays as it is.
    font: function (f) {
      if (f.name) document.execCommand('fontName', false, f.name);
      if (f.size) document.execCommand('fontSize', false, String(f.size));
      ['bold', 'italic', 'underline', 'strikeThrough'].forEach(function (name) {
        if (!(name in f)) return;
        var on = false;
        try { on = document.queryCommandState(name); } catch (e) { on = false; }
        if (on !== !!f[name]) document.execCommand(name, false, null);
      });
      if (f.color) document.execCommand('foreColor', false, f.color);
      changed();
    },
    // The selection as the clipboard takes it.
    selection: function () {
      var sel = window.getSelection();
      if (!sel || sel.rangeCount === 0) return { html: '', text: '' };
      var box = document.createElement('div');
      box.appendChild(sel.getRangeAt(0).cloneContents());
      return { html: box.innerHTML, text: sel.toString() };
    },
    // Markup from the clipboard goes in as the browser's own paste takes it: without scripts,
    // embedded objects, event handlers or script addresses, which would otherwise be saved with
    // the page and run where it is shown.
    pasteHtml: function (html) {
      var box = document.createElement('template');
      box.innerHTML = html;
      Array.prototype.slice.call(box.content.querySelectorAll('script, iframe, object, embed, frame, frameset, meta, link, base'))
        .forEach(function (n) { n.parentNode.removeChild(n); });
      Array.prototype.slice.call(box.content.querySelectorAll('*')).forEach(function (n) {
        Array.prototype.slice.call(n.attributes).forEach(function (a) {
          var name = a.name.toLowerCase();
          // A picture may come as a data address; a link may not.
          if (name.indexOf('on') === 0 || /^\s*(javascript|vbscript):/i.test(a.value)
              || (name === 'href' || name === 'action' || name === 'formaction') && /^\s*data:/i.test(a.value))
            n.removeAttribute(a.name);
        });
      });
      document.execCommand('insertHTML', false, box.innerHTML);
      changed();
    },
    insertText: function (text) {
      document.execCommand('insertText', false, text);
      changed();
    },
    insertHtml: function (html) {
      document.execCommand('insertHTML', false, html);
      changed();
    },
    // A new table, the caret in its first cell, where its first entry goes.
    insertTable: function (html) {
      var mark = 'data-qiv-new-table';
      document.execCommand('insertHTML', false, html.replace(/^<table/i, '<table ' + mark + '=""'));
      var table = document.querySelector('table[' + mark + ']');
      if (table) {
        table.removeAttribute(mark);
        var cell = table.querySelector('td, th');
        var sel = window.getSelection();
        if (cell && sel) {
          var range = document.createRange();
          range.selectNodeContents(cell);
          range.collapse(true);
          sel.removeAllRanges();
          sel.addRange(range);
        }
      }
      changed();
    },
    // Tab in a table cell: the next cell of the table (before: the one before), its content
    // selected, so that typing replaces it; at either end the caret stays. False outside a cell.
    nextCell: function (forward) {
      var cell = currentCell();
      if (!cell) return false;
      var isTable = function (n) { return n.tagName === 'TABLE'; };
      var table = closest(cell, isTable);
      var cells = Array.prototype.slice.call(table.querySelectorAll('td, th')).filter(function (c) {
        return closest(c.parentElement, isTable) === table;
      });
      var to = cells[cells.indexOf(cell) + (forward ? 1 : -1)];
      if (to) {
        var range = document.createRange();
        range.selectNodeContents(to);
        var sel = window.getSelection();
        sel.removeAllRanges();
        sel.addRange(range);
      }
      report();
      return true;
    },
    setDesign: function (on) {
      document.designMode = on ? 'on' : 'off';
      report();
    },
    bodyAttribute: function (name) {
      return document.body ? (document.body.getAttribute(name) || '') : '';
    },
    setPage: function (page) {
      var body = document.body;
      if (!body) return;
      body.setAttribute('bgColor', page.bgColor);
      body.setAttribute('text', page.text);
      body.setAttribute('link', page.link);
      body.setAttribute('vLink', page.vLink);
      body.setAttribute('aLink', page.aLink);
      if (page.background) body.setAttribute('background', page.background);
      else body.removeAttribute('background');
      changed();
    },
    // The page as a file: UTF-8, and it says so. Saying so is no edit of the user's.
    html: function () {
      observer.disconnect();
      var head = document.head;
      if (head && !head.querySelector('meta[charset]')) {
        var old = head.querySelector('meta[http-equiv]');
        if (old && /content-type/i.test(old.getAttribute('http-equiv'))) old.parentElement.removeChild(old);
        var meta = document.createElement('meta');
        meta.setAttribute('charset', 'utf-8');
        head.insertBefore(meta, head.firstChild);
      } else if (head) {
        head.querySelector('meta[charset]').setAttribute('charset', 'utf-8');
      }
      observe();
      // A line break after what was typed in a cell only held the empty cell open; kept, it
      // comes back as text of the cell. Two breaks at the end are a blank line the user made.
      var copy = document.documentElement.cloneNode(true);
      Array.prototype.forEach.call(copy.querySelectorAll('td, th'), function (cell) {
        var last = cell.lastChild;
        if (last && last.nodeName === 'BR' && last.previousSibling && last.previousSibling.nodeName !== 'BR')
          cell.removeChild(last);
      });
      return '<!DOCTYPE html>\n' + copy.outerHTML;
    },
    report: report
  };

  function connect() {
    new QWebChannel(qt.webChannelTransport, function (channel) {
      bridge = channel.objects.qivBridge;
      report();
    });
  }

  var observer = new MutationObserver(function () { if (designing()) changed(); });
  function observe() {
    observer.observe(document, { subtree: true, childList: true, characterData: true, attributes: true });
  }
  observe();
  connect();
})();
