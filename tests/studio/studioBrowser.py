"""The studio's page in a real browser: Debian's Chromium, headless, driven by Selenium.
It opens the page, loads an example through the file chooser, changes the fill and
the colours, waits for the pavement to change, downloads the CAD drawing and the
order, and checks them against the command line's files. It leaves a screenshot of
the page in the build folder (docs/studio.png is a copy of it).

Usage: studioBrowser.py PROGRAM EXAMPLES OUTPUT_FOLDER
"""

import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import urllib.request

import ezdxf
from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import Select, WebDriverWait

PROGRAM, EXAMPLES, OUTPUT = sys.argv[1:4]
PICTURE = os.path.join(EXAMPLES, "colours.png")


def start_studio(tmp):
    process = subprocess.Popen([PROGRAM, "--studio"], env=dict(os.environ, TMPDIR=tmp),
                               stdout=subprocess.PIPE, stdin=subprocess.DEVNULL, text=True)
    for line in process.stdout:
        found = re.search(r"(http://127\.0\.0\.1:\d+/)", line)
        if found:
            return process, found.group(1)
    raise AssertionError("the studio printed no address")


def start_browser(downloads, profile):
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for argument in ["--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                     "--window-size=1500,950", "--user-data-dir=" + profile]:
        options.add_argument(argument)
    options.add_experimental_option("prefs", {"download.default_directory": downloads,
                                              "download.prompt_for_download": False})
    browser = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    browser.execute_cdp_cmd("Page.setDownloadBehavior", {"behavior": "allow", "downloadPath": downloads})
    return browser


def control(browser, name):
    return browser.find_element(By.CSS_SELECTOR, '.option[data-option="%s"]' % name)


def type_into(browser, name, text):
    field = control(browser, name).find_element(By.CSS_SELECTOR, "input[type=text]")
    field.clear()
    field.send_keys(text)


def shown_pavement(browser, wait, after):
    """Waits until a finished pavement newer than run `after` is on the page."""
    wait.until(lambda b: b.execute_script(
        "const s = document.body.dataset.shown; return s && +s > %d && !document.body.dataset.pending && "
        "document.body.dataset.state === 'done' && +s === +document.body.dataset.run && "
        "document.getElementById('pavement-image').complete && "
        "document.getElementById('pavement-image').naturalWidth > 0" % after))
    return int(browser.execute_script("return document.body.dataset.shown"))


def wait_for_file(folder, prefix, wait):
    def finished(_):
        names = [n for n in os.listdir(folder) if n.startswith(prefix) and not n.endswith(".crdownload")]
        return os.path.join(folder, names[0]) if names else False
    return wait.until(finished)


def check_view(browser):
    """The wheel zooms about the pointer, a drag moves both pictures with it, 1:1 shows a
    pixel a pixel, Ajustar the whole picture."""
    view = browser.find_element(By.ID, "pavement-view")
    box = browser.execute_script("const r = arguments[0].getBoundingClientRect(); "
                                 "return [r.left, r.top, r.width, r.height];", view)
    # Whole pixels: a browser gives an event's position in them.
    point = [round(box[0] + box[2] * 0.3), round(box[1] + box[3] * 0.6)]

    def under(x, y):
        v = browser.execute_script("return state.view")
        return ((x - box[0] - v["x"]) / v["scale"], (y - box[1] - v["y"]) / v["scale"], v["scale"])

    before = under(*point)
    browser.execute_script("arguments[0].dispatchEvent(new WheelEvent('wheel', {clientX: arguments[1], "
                           "clientY: arguments[2], deltaY: -400, bubbles: true, cancelable: true}))",
                           view, *point)
    after = under(*point)
    assert after[2] > before[2] * 1.5, (before, after)
    # The picture's point under the pointer stays there, to within a pixel of the screen.
    assert abs(after[0] - before[0]) * after[2] < 1 and abs(after[1] - before[1]) * after[2] < 1, \
        (before, after)
    moved = browser.execute_script("return state.view.x")
    webdriver.ActionChains(browser).move_to_element(view).click_and_hold().move_by_offset(40, 25) \
        .release().perform()
    assert abs(browser.execute_script("return state.view.x") - moved - 40) < 1.5
    transforms = browser.execute_script(
        "return ['source-image', 'pavement-image'].map((id) => document.getElementById(id).style.transform)")
    assert transforms[0] == transforms[1], transforms
    browser.find_element(By.ID, "one").click()
    assert browser.execute_script("return state.view.scale") == 1


def command_line(arguments, folder):
    made = subprocess.run([PROGRAM, *arguments, PICTURE], cwd=folder, capture_output=True,
                          text=True, stdin=subprocess.DEVNULL, timeout=300)
    assert made.returncode == 0, made.stderr
    return folder


def main():
    tmp = tempfile.mkdtemp(prefix="studio-browser-")
    downloads = os.path.join(tmp, "downloads")
    os.mkdir(downloads)
    studio, address = start_studio(os.path.join(tmp))
    browser = start_browser(downloads, os.path.join(tmp, "profile"))
    wait = WebDriverWait(browser, 120, poll_frequency=0.1)
    try:
        browser.get(address)
        wait.until(lambda b: b.execute_script("return document.body.dataset.ready === '1'"))
        type_into(browser, "--seed", "1")
        Select(control(browser, "--backend").find_element(By.TAG_NAME, "select")).select_by_value("cpu")
        browser.find_element(By.ID, "picture-input").send_keys(PICTURE)
        first = shown_pavement(browser, wait, 0)
        before = browser.find_element(By.ID, "pavement-image").get_attribute("src")

        # The fill and the colours, and real units so that the order is allowed.
        Select(control(browser, "--fill").find_element(By.TAG_NAME, "select")).select_by_value("rows")
        type_into(browser, "--colors", "3")
        type_into(browser, "--pavement-width", "4m")
        second = shown_pavement(browser, wait, first)
        wait.until(lambda b: b.find_element(By.CSS_SELECTOR, '#downloads a[data-download="order"]'))
        after = browser.find_element(By.ID, "pavement-image").get_attribute("src")
        assert after != before, "the pavement did not change"
        rows = browser.find_elements(By.CSS_SELECTOR, "#order tr")
        assert len(rows) >= 3, "no order table"

        expected = command_line(["--seed", "1", "--backend", "cpu", "--fill", "rows", "--colors", "3",
                                 "--pavement-width", "4m", "-o", "f.png", "-o", "f.dxf",
                                 "--order", "f.csv"], tmp)
        # What the page shows is the command line's PNG.
        with urllib.request.urlopen(after) as shown:
            assert shown.read() == open(os.path.join(expected, "f.png"), "rb").read(), "another pavement"

        for link in ("dxf", "order"):
            href = browser.find_element(By.CSS_SELECTOR, '#downloads a[data-download="%s"]' % link)
            assert href.get_attribute("href").endswith("/api/runs/%d/files/%s" % (second, link))
            href.click()
        drawing = wait_for_file(downloads, "pavimento-%d-dxf" % second, wait)
        order = wait_for_file(downloads, "pavimento-%d-order" % second, wait)
        assert open(drawing, "rb").read() == open(os.path.join(expected, "f.dxf"), "rb").read()
        assert open(order, "rb").read() == open(os.path.join(expected, "f.csv"), "rb").read()
        document = ezdxf.readfile(drawing)
        assert document.audit().has_errors is False
        assert len(list(document.modelspace())) > 100, "a drawing with no stones"
        lines = open(order).read().splitlines()
        assert lines[0].startswith("cor,pedras") and lines[-1].startswith("total"), lines

        # A refused value shows the program's message beside its control.
        type_into(browser, "--colors", "12")
        wait.until(lambda b: "Valor invalido para --colors" in
                   control(b, "--colors").find_element(By.CLASS_NAME, "refusal").text)
        type_into(browser, "--colors", "3")
        shown_pavement(browser, wait, second)
        check_view(browser)
        browser.find_element(By.ID, "fit").click()
        browser.save_screenshot(os.path.join(OUTPUT, "studio.png"))
    except Exception:
        # What the page said, for whoever reads the failure.
        print("page status:", browser.find_element(By.ID, "status").text)
        print("page data:", browser.execute_script("return JSON.stringify(document.body.dataset)"))
        for entry in browser.get_log("browser"):
            print("browser:", entry)
        raise
    finally:
        browser.quit()
        studio.send_signal(signal.SIGINT)
        status = studio.wait(timeout=60)
    shutil.rmtree(tmp, ignore_errors=True)
    assert status == 0, status
    print("studio page: loaded, changed, downloaded, checked; screenshot in",
          os.path.join(OUTPUT, "studio.png"))


if __name__ == "__main__":
    main()
