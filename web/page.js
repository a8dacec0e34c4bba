// The page: the window's two fields and arrows, the command line's conversion of a whole input
// in a worker, and the script API `onecid`.
'use strict';

(() => {
    const $ = (id) => document.getElementById(id);
    const wasm = Uint8Array.from(atob($('onecid-wasm').textContent.trim()), (c) => c.charCodeAt(0));
    let engine = null;
    const needEngine = () => {
        if (engine === null)
            throw new Error('onecid is not ready yet: await onecid.ready');
        return engine;
    };

    // The script API, for tests and for whoever opens the console.
    const api = {
        ready: createOnecidCore({ wasmBinary: wasm }).then((core) => {
            engine = onecidEngine(core);
            return api;
        }),
        guidToInternalId: (guid) => needEngine().window(guid, '_onecid_guid_to_internal'),
        internalIdToGuid: (id) => needEngine().window(id, '_onecid_internal_to_guid'),
        convertLines: (text, options = {}) => needEngine().convert(text, options),
        replaceInText: (text, options = {}) =>
            needEngine().convert(text, { ...options, mode: 'in-text' }).output,
        describe: (id, options = {}) => needEngine().describe(id, options),
    };
    window.onecid = api;

    // The window: each arrow converts the whole text of the field beside it into the other field.
    const edtGUIDx = $('edtGUIDx');
    const edtGUID = $('edtGUID');
    $('btn1').addEventListener('click', () => {
        edtGUIDx.value = api.guidToInternalId(edtGUID.value);
    });
    $('btn2').addEventListener('click', () => {
        edtGUID.value = api.internalIdToGuid(edtGUIDx.value);
    });
    // The fields are single lines that keep a pasted line break: Enter types nothing, and there
    // is no default button for it to press.
    for (const field of [edtGUIDx, edtGUID])
        field.addEventListener('keydown', (event) => {
            if (event.key === 'Enter')
                event.preventDefault();
        });

    // The command line's conversion. The input is the text area's text, or a dropped or chosen
    // file's bytes as they are.
    const input = $('input');
    const mode = $('mode');
    const output = $('output');
    const letterCase = $('case');
    const result = $('result');
    const reports = $('reports');
    const status = $('status');
    const progress = $('progress');
    const convert = $('convert');
    const cancel = $('cancel');
    const download = $('download');
    const shown = 1 << 20;
    let file = null;
    let worker = null;
    let resultUrl = null;

    const fixedMode = () => mode.value === 'to-internal' || mode.value === 'to-guid';
    const syncOutput = () => {
        // As on the command line, -i and -g write the other form only.
        output.disabled = fixedMode();
        if (output.disabled)
            output.value = 'other';
    };
    mode.addEventListener('change', syncOutput);
    syncOutput();

    const useFile = (chosen) => {
        file = chosen;
        input.value = '';
        input.placeholder = `${chosen.name}: ${chosen.size} bytes, converted as they are; type or paste to use text instead`;
        status.textContent = `Input: ${chosen.name} (${chosen.size} bytes)`;
    };
    input.addEventListener('input', () => {
        if (file !== null) {
            file = null;
            input.placeholder = '';
            status.textContent = '';
        }
    });
    input.addEventListener('dragover', (event) => event.preventDefault());
    input.addEventListener('drop', (event) => {
        if (event.dataTransfer.files.length > 0) {
            event.preventDefault();
            useFile(event.dataTransfer.files[0]);
        }
    });
    $('file').addEventListener('change', (event) => {
        if (event.target.files.length > 0)
            useFile(event.target.files[0]);
    });

    const decodeHead = async (blob) =>
        new TextDecoder().decode(await blob.slice(0, shown).arrayBuffer());
    const idle = () => {
        worker = null;
        convert.disabled = false;
        cancel.disabled = true;
    };

    convert.addEventListener('click', () => {
        const options = { mode: mode.value, output: output.value, case: letterCase.value };
        try {
            needEngine().settings(options);
        } catch (error) {
            status.textContent = error.message;
            return;
        }
        const blob = file ?? new Blob([input.value]);
        worker = new Worker(workerUrl);
        convert.disabled = true;
        cancel.disabled = false;
        progress.value = 0;
        progress.max = Math.max(blob.size, 1);
        status.textContent = 'Converting…';
        worker.onmessage = async ({ data }) => {
            if (data.progress !== undefined) {
                progress.value = data.progress;
                return;
            }
            idle();
            progress.value = progress.max;
            if (resultUrl !== null)
                URL.revokeObjectURL(resultUrl);
            resultUrl = URL.createObjectURL(data.output);
            download.href = resultUrl;
            download.hidden = false;
            download.result = data.output;
            download.reports = data.reports;
            result.value = await decodeHead(data.output);
            reports.textContent = await decodeHead(data.reports);
            const head = data.output.size > shown ? `; shown: the first ${shown} bytes` : '';
            status.textContent = `Done: ${data.output.size} bytes${head}; reports: ${data.reports.size} bytes`;
        };
        worker.onerror = (event) => {
            idle();
            status.textContent = `Failed: ${event.message}`;
        };
        worker.postMessage({ blob, options, wasm });
    });
    cancel.addEventListener('click', () => {
        if (worker === null)
            return;
        worker.terminate();
        idle();
        status.textContent = 'Cancelled';
    });

    // --info for one identifier.
    $('describe').addEventListener('click', () => {
        const line = api.describe($('infoId').value, { case: letterCase.value });
        $('description').textContent = line ?? 'not a recognised identifier';
    });

    // The worker runs the same core and engine, from this page's own scripts.
    const workerUrl = URL.createObjectURL(
        new Blob([$('onecid-core').textContent, $('onecid-engine').textContent], {
            type: 'text/javascript',
        }));

    api.ready.then(() => {
        document.body.dataset.ready = 'true';
    });
})();
